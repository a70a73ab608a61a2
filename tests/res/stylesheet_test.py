"""The shipped stylesheet is valid CSS (Debian's cssutils validates every property), styles each
of the six default classes, and its colours read on white and on black pages alike."""
import io
import logging
import sys

import cssutils

CLASSES = ["KEYWORD", "COMMENT", "PREPROCESSOR", "STRING", "CHARACTER", "NUMBER"]
MIN_CONTRAST = 4.5


def luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue)


def contrast(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def main(path):
    messages = io.StringIO()
    log = logging.getLogger("stylesheet_test")
    log.addHandler(logging.StreamHandler(messages))
    log.setLevel(logging.INFO)
    cssutils.log.setLog(log)
    with open(path, "rb") as f:
        sheet = cssutils.parseString(f.read(), validate=True)
    errors = [messages.getvalue()] if messages.getvalue() else []

    colours = {}
    for rule in sheet:
        if rule.type == rule.COMMENT:
            continue
        if rule.type != rule.STYLE_RULE:
            errors.append(f"not a style rule: {rule.cssText}")
            continue
        for selector in rule.selectorList:
            name = selector.selectorText.lstrip(".")
            if name in colours:
                errors.append(f"{name} is styled twice")
            value = rule.style.getPropertyCSSValue("color")
            colours[name] = value[0] if value else None

    for name in CLASSES:
        colour = colours.pop(name, None)
        if colour is None:
            errors.append(f".{name} has no colour")
            continue
        y = luminance(colour)
        for page, page_y in (("white", 1.0), ("black", 0.0)):
            if contrast(y, page_y) < MIN_CONTRAST:
                errors.append(f".{name} {colour.cssText} is {contrast(y, page_y):.2f}:1 on {page}")
    errors += [f"unexpected selector .{name}" for name in colours]

    for error in errors:
        print("FAIL:", error.strip())
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
