        if (c == '\n')
            lines++;
    }
    printf("%zu lines, %.2f%% blank\n", lines, 100.0 * blank / lines);
    return lines > 0x10 ? "long
