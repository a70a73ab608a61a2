#include <stdlib.h>
#define LIST_GROWTH 2

/* A list of integers that grows as it fills. */
struct list {
    int *items;
    size_t count, capacity;
};

int list_push(struct list *l, int value)
{
    if (l->count == l->capacity) {
        size_t wanted = l->capacity ? l->capacity * LIST_GROWTH : 8;
        int *grown = realloc(l->items, wanted * sizeof *grown);
        if (grown == NULL)
            return -1; // the list stays as it was
        l->items = grown;
        l->capacity = wanted;
    }
    l->items[l->count++] = value;
    return 0;
}
