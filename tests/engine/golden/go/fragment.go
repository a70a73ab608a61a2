	for i, line := range strings.Split(text, "\n") {
		if strings.HasPrefix(line, "#") {
			continue /* a comment line */
		}
		fields[i] = strings.TrimSpace(line)
	}
	return fields, nil
}
