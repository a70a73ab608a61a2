/** A client that answers "ping" with "pong". */
public class Client
@JvmOverloads
public constructor(
    private val name: String,
    settings: Settings,
    callback: Callback? = null,
) : MessageCallback {
  private val socket: Socket

  init {
    val url =
        Uri.Builder()
            .scheme("ws")
            .appendPath("message")
            .build()
    socket = Socket(url, this, callback)
  }

  override fun onMessage(text: String) {
    if (text == "ping") send("pong from $name")
  }
}
