@file:JvmName("X")
package a

class A {
  @get:JvmStatic @Deprecated("Use b.") @Foo(x = 1)
  @[A B] val a = 1
}
