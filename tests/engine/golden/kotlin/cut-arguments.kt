        value.getDouble("minZoom"),
        value.getDouble("maxZoom"),
        modes,
        focus,
        value.getBoolean("supportsHdr"), // it's optional
        value.getBoolean("supportsDepth")
