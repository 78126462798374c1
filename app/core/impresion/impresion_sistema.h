#pragma once

#include "marco/plataforma/impresion_sistema_plataforma.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Imprime un PDF directo en la impresora guardada o, si no hay, no se encuentra o no
// acepta el trabajo, abre el diálogo de impresión del sistema (con un aviso antes, salvo
// que no hubiera impresora guardada). true solo si la impresión directa se aceptó.
// `ajustarAImpresora` rehace el PDF para el formato que reporte la impresora.
QCoro::Task<bool> imprimirPdfSistema(QByteArray pdf, FormatoPaginaImpresion formato, QString nombreTrabajo,
                                     QString nombreImpresora, QString urlImpresora,
                                     DisposicionImpresion ajustarAImpresora = {},
                                     bool usarPapelDelDriver = false);

// La impresora guardada en la lista: por su URL exacta y, si ya no está, por su nombre sin
// espacios alrededor ni mayúsculas. Sin URL no se busca.
std::optional<ImpresoraSistema> buscarImpresoraGuardada(const QList<ImpresoraSistema>& impresoras,
                                                        const QString& nombre, const QString& url);

bool usaImpresionDirecta(bool habilitada, const QString& url);

} // namespace nuvra
