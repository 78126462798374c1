#pragma once

#include "core/pdf/tema_pdf.h"

#include <QByteArray>
#include <QColor>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;
class QTextDocument;

namespace nuvra {

// Un trozo de contenido de PDF que fluye a cualquier ancho: texto con formato, listas e
// imágenes sobre un QTextDocument. Se pinta en un QPainter (QPdfWriter) o se escribe
// como un PDF propio con las páginas que haga falta. Las medidas van en puntos.
class ContenidoPdf {
public:
    ContenidoPdf();
    ~ContenidoPdf();
    ContenidoPdf(ContenidoPdf&&) noexcept;
    ContenidoPdf& operator=(ContenidoPdf&&) noexcept;

    QTextDocument& documento() const { return *doc_; }
    // Píxeles del documento por punto del PDF.
    static qreal pxPorPunto();

    qreal alto(qreal anchoPuntos) const;
    void pintar(QPainter& painter, const QRectF& areaPuntos) const;
    QString textoPlano() const;
    // Un PDF con este contenido en páginas de ese tamaño y márgenes de 36 pt.
    QByteArray comoPdf(const QPageSize& pagina = QPageSize(QPageSize::Letter), const QString& titulo = {}) const;

private:
    std::unique_ptr<QTextDocument> doc_;
};

// El texto de cuerpo de los PDF: 8.5 pt, #3D4F63, normal, a la izquierda.
struct EstiloTextoPdf {
    QColor color{0x3D, 0x4F, 0x63};
    qreal fontSize = 8.5;
    bool negrita = false;
    Qt::Alignment textAlign = Qt::AlignLeft;
};

// Un párrafo de texto de cuerpo; los saltos de línea de Windows y Mac se normalizan.
ContenidoPdf textoCuerpoPdf(const QString& texto, const TemaPdf& tema = {}, const EstiloTextoPdf& estilo = {});

} // namespace nuvra
