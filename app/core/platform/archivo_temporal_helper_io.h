#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un nombre de archivo que viene de fuera (un folio, un nombre del servidor, lo que
// escribió el usuario) reducido a un nombre base seguro: sin carpetas, sin "..", sin
// caracteres que los sistemas de archivos no aceptan. Con `extension` (sin punto) el
// nombre termina en ella, sin importar mayúsculas. Nunca queda vacío.
QString nombreArchivoSeguro(const QString& nombre, const QString& extension = {});

// Escribe los bytes en la carpeta temporal privada del usuario con el nombre seguro de
// `nombre` (reemplaza uno anterior) y devuelve la ruta escrita. Los fallos llegan a
// quien llama.
QString escribirBytesTemp(const QByteArray& bytes, const QString& nombre, const QString& extension = {});

QCoro::Task<> compartirBytesComoArchivo(QByteArray bytes, QString mime, QString nombreArchivo,
                                        QString textoShare = {});
QCoro::Task<> compartirTextoComoArchivo(QString texto, QString nombreArchivo, QString textoShare = {});
// El PDF va acompañado de la imagen de su primera página cuando se puede hacer, para que
// las aplicaciones de chat muestren la vista previa.
QCoro::Task<> compartirPdfDesdeBytes(QByteArray bytes, QString nombreArchivo);
// Sin visor que lo abra, dice dónde quedó y ofrece guardarlo (abrirArchivoGuardado); el
// límite de 12 s pasa a quien llama como ErrorTiempoAgotado.
QCoro::Task<> abrirPdfDesdeBytes(QByteArray bytes, QString nombreArchivo);

} // namespace nuvra
