// An add-on module that forgot its factory export.
extern "C" __attribute__((visibility("default"))) int not_a_factory()
{
    return 0;
}
