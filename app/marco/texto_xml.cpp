#include "marco/texto_xml.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>

namespace nuvra {

QString textoXmlSegunDeclaracion(const QByteArray& bytes) {
    // El lector de Qt reconoce la marca de orden de bytes y la declaración; basta su primer
    // elemento para saber la codificación.
    QXmlStreamReader lector(bytes);
    while (!lector.atEnd() && lector.tokenType() != QXmlStreamReader::StartDocument &&
           lector.tokenType() != QXmlStreamReader::StartElement)
        lector.readNext();
    const QByteArray declarada = lector.documentEncoding().toString().trimmed().toLatin1();
    if (!declarada.isEmpty()) {
        QStringDecoder segunDeclaracion(declarada.constData());
        if (segunDeclaracion.isValid()) return segunDeclaracion.decode(bytes);
    }
    QStringDecoder decodificador(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    return decodificador.decode(bytes);
}

} // namespace nuvra
