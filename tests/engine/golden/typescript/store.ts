import { EventEmitter } from "events";

export interface Todo {
  id: number;
  title: string;
  done?: boolean;
}

type Filter = "all" | "open" | "done";

/** Holds the todos and tells listeners of each change. */
export class TodoStore extends EventEmitter {
  private todos: Todo[] = [];
  private nextId = 1;

  add(title: string): Todo {
    const todo: Todo = { id: this.nextId++, title, done: false };
    this.todos.push(todo);
    this.emit("change");
    return todo;
  }

  visible(filter: Filter = "all"): readonly Todo[] {
    return this.todos.filter((t) => filter === "all" || (filter === "done") === !!t.done);
  }
}
