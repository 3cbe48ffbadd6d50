// A real shared library that lacks the application's entry symbol. Its own, so that the host
// never loads a second copy of a library it already holds (two copies of one library's
// globals in one process are an ODR violation).
extern "C" int norvane_test_not_the_entry()
{
    return 0;
}
