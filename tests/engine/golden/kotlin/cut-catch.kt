      client.send(payload)
    } catch (e: Exception) {
      notifyFailed(id, e.message)
    }
  }

  private fun notifyFailed(id: Int, message: String?) {
    val params = mapOf("id" to id, "message" to message)
    sendEvent("failed", params)
  }
