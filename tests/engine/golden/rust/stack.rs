use std::fmt;

/// A stack that never holds more than `limit` items.
#[derive(Debug, Default)]
pub struct Stack<T> {
    items: Vec<T>,
    limit: usize,
}

impl<T: fmt::Display> Stack<T> {
    pub fn new(limit: usize) -> Self {
        Stack { items: Vec::with_capacity(limit), limit }
    }

    pub fn push(&mut self, item: T) -> Result<(), String> {
        if self.items.len() >= self.limit {
            return Err(format!("full at {} items", self.limit));
        }
        self.items.push(item);
        Ok(())
    }
}

fn main() {
    let mut s = Stack::new(2);
    let _ = s.push('x'); // a char
    println!("{:?} {}", s, 1.5e3 as u32);
}
