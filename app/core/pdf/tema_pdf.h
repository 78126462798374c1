#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una de las cuatro fuentes de un tema: familia y variante.
struct FuentePdf {
    QString familia;
    bool negrita = false;
    bool cursiva = false;
};

// Las fuentes con las que se arma cada PDF. Las "estándar" son las de la familia
// Helvetica; como el programa no depende de las fuentes del sistema, se dibujan con
// Liberation Sans (mismas medidas) que va en los recursos y se incrusta en el PDF. La de
// respaldo (Roboto) pone los caracteres que esas no tienen.
struct TemaPdf {
    FuentePdf base{QStringLiteral("Liberation Sans"), false, false};
    FuentePdf negrita{QStringLiteral("Liberation Sans"), true, false};
    FuentePdf cursiva{QStringLiteral("Liberation Sans"), false, true};
    FuentePdf negritaCursiva{QStringLiteral("Liberation Sans"), true, true};
    QStringList respaldo;

    // La fuente del texto con ese peso y estilo, en puntos.
    QFont fuente(bool conNegrita, bool conCursiva, qreal puntos) const;
    // La monoespaciada (en lugar de Courier), con el mismo respaldo.
    QFont fuenteMono(qreal puntos, bool conNegrita = false) const;
};

// El tema de todos los PDF: las fuentes estándar y Roboto de respaldo. La fuente se lee
// una vez por proceso; si falla, el PDF sale sin respaldo y el siguiente lo vuelve a
// intentar.
QCoro::Task<TemaPdf> temaPdf();
// Los tickets con `negrita`: todo en negrita (la cursiva, negrita cursiva).
QCoro::Task<TemaPdf> temaPdfTicket(bool negrita);

// Dónde está la fuente de respaldo en los recursos (las pruebas la cambian).
QString rutaFuenteRespaldoPdf();
void ponerRutaFuenteRespaldoPdf(const QString& ruta);

} // namespace nuvra
