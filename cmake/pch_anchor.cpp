// The one source of a target that exists only to compile a precompiled header for others to reuse.
