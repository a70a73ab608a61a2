		}
	}
	// the flag's default value
	return fmt.Sprintf("%s (default %q)", usage, 42)
}
