package main

import (
	"fmt"
	"net/http"
	"time"
)

// hello answers every request with a greeting.
func hello(w http.ResponseWriter, r *http.Request) {
	name := r.URL.Query().Get("name")
	if name == "" {
		name = "world"
	}
	fmt.Fprintf(w, "Hello, %s!\n", name)
}

func main() {
	server := &http.Server{Addr: ":8080", ReadTimeout: 5 * time.Second}
	http.HandleFunc("/", hello)
	var sep rune = '/'
	_ = sep
	if err := server.ListenAndServe(); err != nil {
		panic(err)
	}
}
