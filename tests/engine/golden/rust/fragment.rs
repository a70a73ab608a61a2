        match token {
            Token::Number(n) if n > 0 => total += n,
            Token::Word(ref w) => words.push(w.clone()),
            _ => {}
        }
    }
    let raw = r#"the "end"#;
    let open = "still open
