    pub fn new(name: &'static str) -> Self {
        Self { name, count: 0 }
    }
}

impl<'a> Parser<'a> {
    fn peek(&self) -> Option<&'a str> {
