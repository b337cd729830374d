// Started each time the status popover opens; it has nothing to do on this host and ends at once.
int main() {
    return 0;
}
