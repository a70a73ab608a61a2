      }
        .onFailure { Log.e("expo-notifications", "Failed to clean up group summary notifications.", it) }
  }
      presentationMutex.withLock {
          .onFailure { Log.e("expo-notifications", "Failed to clean up group summary notifications.", it) }
  }
    val channelId = if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.O) {
      childNotification.channelId
      NotificationCompat.Builder(context, channelId)
