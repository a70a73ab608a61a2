        ?: unmarshal(Action.CREATOR, intent.getByteArrayExtra(ACTION_BYTES_KEY))
        ?: throw IllegalArgumentException("$ACTION_KEY not found in the extras.")
      val text = RemoteInput.getResultsFromIntent(intent)?.getString(TEXT_KEY) ?: ""
      return Response(action, text)
    }

    // Used by the kernel: it's public
    fun fromIntent(intent: Intent): Response? {
      return null
    }
