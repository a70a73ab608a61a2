        if not line.strip():
            continue
        key, _, value = line.partition("=")
        settings[key.strip()] = value.strip() or True  # a bare key is a switch
    return settings, f"{len(settings)} keys, {0.5:.1%}
