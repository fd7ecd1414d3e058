// The crash matrix.
