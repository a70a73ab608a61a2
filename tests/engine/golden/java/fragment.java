    @SuppressWarnings("unchecked")
    public char separator(String line) {
        if (line == null || line.isEmpty()) return ',';
        for (char c : new char[] {';', '\t', '|'})
            if (line.indexOf(c) >= 0) return c;
        throw new IllegalArgumentException("no separator in \"" + line
