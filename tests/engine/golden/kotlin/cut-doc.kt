        x, y)
    }
}

/** Block doc, it's
 * "quoted". */
fun f(a: Int) {
  // it's "x"
  return a
}
