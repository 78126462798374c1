#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Escribe los bytes en la carpeta de descargas del usuario (la de documentos si no hay) con
// el nombre reducido a un nombre base seguro, reemplaza uno anterior, lo deja en el disco y
// pide al sistema abrirlo (lo que conteste no importa). Devuelve la ruta completa. Un fallo
// al escribir llega a quien llama.
QCoro::Task<QString> guardarCsvReporte(QByteArray bytes, QString nombre);

} // namespace nuvra
