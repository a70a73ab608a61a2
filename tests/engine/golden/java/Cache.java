package org.example.cache;

import java.util.LinkedHashMap;
import java.util.Map;

/** Keeps the most recently used entries. */
public final class Cache<K, V> extends LinkedHashMap<K, V> {
    private static final long serialVersionUID = 1L;
    private final int limit;

    public Cache(int limit) {
        super(16, 0.75f, true);
        this.limit = limit;
    }

    @Override
    protected boolean removeEldestEntry(Map.Entry<K, V> eldest) {
        return size() > limit; // drop the oldest
    }
}
