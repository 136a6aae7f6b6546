// The program of a floor check: it only has to link (cmake/EngineFloors.cmake).
int main() {
    return 0;
}
