// Opens one second-sensor file as the viewer does, in a process of its own
// so that a format library crashing on it ends this process and not the
// test that runs it.
//   novu_open_child FILE
// Prints the names of the file's top-level nodes, one a line, or
// "refused: " and the reason.
#include <NOVU/NOVUDataSet.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 64;
    NOVUDataSet set;
    if (!set.ReadFile(argv[1])) {
        std::printf("refused: %s\n", set.GetLastError().GetString());
        return 0;
    }
    for (int i = 0; i < set.GetCount(); ++i)
        if (NOVUDataParm* node = set.GetMeta(i))
            std::printf("%s\n", node->m_strName.GetString());
    return 0;
}
