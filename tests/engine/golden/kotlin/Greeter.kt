package demo

import kotlin.math.max

// Greets people, politely or not.
@JvmInline
value class Name(val text: String)

class Greeter(private val polite: Boolean = true) {
    fun greet(name: Name?, times: Int = 1): String {
        if (name == null) return "Hello, nobody"
        val greeting = if (polite) "Good day" else "Hey"
        return (1..max(times, 1)).joinToString("\n") { "$greeting, ${name.text}!" }
    }
}

fun main() {
    val sep = ','
    println(Greeter().greet(Name("Ada"), 2) + sep + 0.5f)
}
