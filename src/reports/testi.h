#pragma once
// Which counter-sale lines the publisher statistics and their detail read
// ("Selezione  testi").

#include <QString>

namespace Reports::Statistiche {

enum class Testi { Nuovo, Usato, Abbuoni, Tutti };

// The lines a choice of `testi` reads, by their used mark: " AND ..." or
// nothing. The vouchers' lines are read only by "Abbuoni", which counts
// them alone; the other choices leave them out (rigaAbbuono).
QString condizioneTesti(Testi testi);

} // namespace Reports::Statistiche
