// The coordinate system is built on the matrix class; its code follows once that lands.
