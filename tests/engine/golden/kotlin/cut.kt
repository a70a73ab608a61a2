    }

    /** Maps a scheme to its HTTP equivalent, "wss" to "https". */
    private fun httpSchemeFor(uri: URI): String =
        when (uri.scheme) {
            "wss" -> "https"
            else -> "http"
        }
}

enum class Quality(val label: String) {
    VIDEO2160P("2160p"),
    VIDEO1080P("1080p"),
}
