#include "marco/texto_xml.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <optional>

namespace nuvra {

namespace {

// La codificación que declara el documento, sin leerlo entero.
template <class Entrada> QByteArray codificacionDeclarada(const Entrada& entrada) {
    QXmlStreamReader lector(entrada);
    while (!lector.atEnd() && lector.tokenType() != QXmlStreamReader::StartDocument &&
           lector.tokenType() != QXmlStreamReader::StartElement)
        lector.readNext();
    return lector.documentEncoding().toString().trimmed().toLatin1();
}

} // namespace

QString textoXmlSegunDeclaracion(const QByteArray& bytes) {
    // El lector de Qt reconoce la marca de orden de bytes y la declaración; basta su primer
    // elemento para saber la codificación.
    const QByteArray declarada = codificacionDeclarada(bytes);
    if (!declarada.isEmpty()) {
        QStringDecoder segunDeclaracion(declarada.constData());
        if (segunDeclaracion.isValid()) return segunDeclaracion.decode(bytes);
    }
    QStringDecoder decodificador(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    return decodificador.decode(bytes);
}

QByteArray bytesXmlSegunDeclaracion(const QString& texto) {
    const QByteArray declarada = codificacionDeclarada(texto);
    if (!declarada.isEmpty()) {
        QStringEncoder segunDeclaracion(declarada.constData());
        if (segunDeclaracion.isValid()) {
            QByteArray bytes = segunDeclaracion.encode(texto);
            if (!segunDeclaracion.hasError()) return bytes;
        }
    }
    return texto.toUtf8();
}

} // namespace nuvra
