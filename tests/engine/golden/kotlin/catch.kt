            return defaultOrigin
        } catch (e: URISyntaxException) {
            // the origin is the URI itself
            throw IllegalArgumentException("Unable to set $uri as default origin header")
        }
    }
