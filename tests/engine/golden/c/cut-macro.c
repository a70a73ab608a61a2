		/* Joins path templates as adjacent literals, then defines three small macros. */
		PATH_DIR "?.so;" PATH_DIR "loadall.so;" \
		"./?.so"
#endif

#define PATH_SEP ";" /* between templates */
#define PATH_MARK "?"
#define CHECK(x) do { if (!(x)) return -1; } while (0)
