      }
      return cookies[0]
    } catch (e: IOException) {
      throw IllegalArgumentException("No cookie for $uri")
    }
  }

  override fun addListener(eventName: String): Unit = Unit

  public companion object {
    public const val NAME: String = "WebSocketModule"

    @JvmStatic
    public fun setBuilder(builder: Builder?) {
      customBuilder = builder
    }
