#pragma once

#include "core/pdf/contenido_pdf.h"
#include "core/pdf/tema_pdf.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

enum class TipoBloqueHtmlPdf { parrafo, titulo, lista, imagen };

struct SpanHtmlPdf {
    // "\n" es un salto de línea.
    QString texto;
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    bool tachado = false;
    // Seis dígitos hexadecimales en mayúsculas, sin "#".
    std::optional<QString> colorHex;

    bool operator==(const SpanHtmlPdf&) const = default;
};

struct BloqueHtmlPdf {
    TipoBloqueHtmlPdf tipo = TipoBloqueHtmlPdf::parrafo;
    QList<SpanHtmlPdf> spans;
    QString alineacion = QStringLiteral("left");
    std::optional<int> nivel;
    std::optional<int> numero;
    std::optional<QString> src;
    int sangria = 0;

    QString textoPlano() const;
};

// El informe de una hoja de trabajo (HTML del editor de descripciones o texto plano)
// leído en bloques y armado como contenido de PDF.
QList<BloqueHtmlPdf> htmlABloquesInformePdf(const QString& informe);
QStringList urlsImagenesInformePdf(const QList<BloqueHtmlPdf>& bloques);
// Una tras otra; las que no cargan no quedan en el mapa.
QCoro::Task<QHash<QString, QImage>> cargarImagenesInformePdf(QList<BloqueHtmlPdf> bloques);
ContenidoPdf widgetBloquesInformePdf(const QList<BloqueHtmlPdf>& bloques, const QHash<QString, QImage>& imagenes,
                                     const TemaPdf& tema = {});
QCoro::Task<ContenidoPdf> armarWidgetInformePdf(QString informe, TemaPdf tema = {});
// El punto de las viñetas: un cuadro negro de 3.5 pt con las esquinas redondeadas.
QImage vinetaPuntoNegroPdf();

} // namespace nuvra
