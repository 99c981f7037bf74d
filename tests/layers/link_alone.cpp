// The program of a layer's link check: it links every object of one layer library with the
// layers below it, so a call from the layer into one above it is an undefined symbol.
int main() {
  return 0;
}
