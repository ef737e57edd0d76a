// The embedded runtime.
