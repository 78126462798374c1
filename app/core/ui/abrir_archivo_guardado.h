#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Abre con el programa del sistema un archivo que el programa acaba de escribir; un PDF va
// por una copia del visor. Si no se abre (no hay con qué, o el abridor falla), no se queda
// callado: dice dónde quedó el archivo y ofrece «Guardar como…». El aviso sale en la vuelta
// siguiente, así quien llama cierra antes su diálogo de progreso. Contesta si se abrió; un
// abridor que no contesta a tiempo llega a quien llama como ErrorTiempoAgotado.
[[nodiscard]] QCoro::Task<bool> abrirArchivoGuardado(QString ruta, QString mime);

// El aviso por sí solo: dónde quedó `ruta` y la oferta de guardarlo donde el usuario elija.
[[nodiscard]] QCoro::Task<> avisarArchivoNoAbierto(QString ruta);

} // namespace nuvra
