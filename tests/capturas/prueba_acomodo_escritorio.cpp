// Cada página de la galería de capturas que se dibuja en escritorio, en las ventanas de
// escritorio (1280×720, 1280×680 y 900×600) y en los dos temas: la ventana no crece, nada se
// encima y todo texto cabe; en el oscuro, además, textos e iconos se leen sobre su fondo (en
// las del historial de ventas, también tras pasar al oscuro con la pantalla abierta).

#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/settings/modo_tema.h"
#include "core/theme/aplicador_tema.h"
#include "galeria.h"
#include "revision_acomodo.h"
#include "revision_contraste.h"

#include <QFont>
#include <QLocale>
#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Las páginas se reparten en tramos que corren por separado (y a la vez): "n/total" en
// NUVRA_TRAMO_CAPTURAS; sin él, todas.
bool enEsteTramo(int indice) {
    const QStringList tramo = qEnvironmentVariable("NUVRA_TRAMO_CAPTURAS").split(QLatin1Char('/'));
    if (tramo.size() != 2) return true;
    const int n = tramo[0].toInt();
    const int total = qMax(1, tramo[1].toInt());
    return indice % total == n - 1;
}

// La primera vez que la ventana pasa del alto dado, quién lo pedía en ese momento (puede
// dejar de pedirlo después, cuando la ventana ya creció).
class VigiaAlto : public QObject {
public:
    VigiaAlto(QWidget* ventana, int alto)
        : alto_(alto) {
        ventana->installEventFilter(this);
    }
    QString causa;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize && causa.isEmpty()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->height() > alto_) causa = quienPideMasAlto(w, alto_);
        }
        return false;
    }

private:
    int alto_;
};

// Las páginas que cambian de tema ya mostradas, con sus datos.
const QStringList& paginasTemaEnVivo() {
    static const QStringList paginas{QStringLiteral("historial-ventas"), QStringLiteral("historial-ventas-unir"),
                                     QStringLiteral("menu-ventas"), QStringLiteral("shell-venta-con-historial")};
    return paginas;
}

} // namespace

class PruebaAcomodoEscritorio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        pruebas::reiniciarEntorno();
        // Como la herramienta de capturas: los servicios piden a un puerto cerrado.
        qputenv("NUVRA_API_URL", "http://127.0.0.1:9");
        qputenv("NUVRA_UPDATE_URL", "https://127.0.0.1:9/version.json");
        qputenv("NUVRA_PUBLIC_URL", "http://127.0.0.1:9");
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    }

    void cadaPaginaCabeEnLaVentana_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("modo");
        const auto& paginas = paginasGaleria();
        for (const auto& [modo, tema] :
             {std::pair{ModoTema::light, "claro"}, std::pair{ModoTema::dark, "oscuro"}})
            for (int i = 0; i < int(paginas.size()); ++i)
                if (anchosDePagina(paginas[i]).contains(anchoEscritorio) && !paginas[i].aSuTamano &&
                    enEsteTramo(i))
                    QTest::newRow(qPrintable(paginas[i].nombre + QLatin1Char('-') + QLatin1String(tema)))
                        << i << int(modo);
    }
    void cadaPaginaCabeEnLaVentana() {
        QFETCH(int, indice);
        QFETCH(int, modo);
        const bool oscuro = static_cast<ModoTema>(modo) == ModoTema::dark;
        // Las del historial de ventas se revisan además como las ve quien enciende el oscuro
        // con la pantalla abierta y sus documentos cargados: armadas en el claro y pasadas
        // después al oscuro. Lo que toma sus colores una sola vez al armarse se queda claro.
        const bool enVivo = oscuro && paginasTemaEnVivo().contains(paginasGaleria()[indice].nombre);
        aplicador_.aplicar(enVivo ? ModoTema::light : static_cast<ModoTema>(modo));
        // La página se arma en la primera ventana y después la ventana se achica, como cuando
        // quien la usa cambia el tamaño: en cada una nada crece, se encima ni se corta.
        const QList<QSize> tamanos = ventanasEscritorio();
        QMainWindow ventana;
        QStringList defectos;
        for (qsizetype k = 0; k < tamanos.size(); ++k) {
            const QSize tam = tamanos[k];
            VigiaAlto vigia(&ventana, tam.height());
            if (k == 0) {
                mostrarPaginaGaleria(ventana, paginasGaleria()[indice], tam, 120);
                if (enVivo) {
                    aplicador_.aplicar(ModoTema::dark);
                    asentarPaginaGaleria(ventana, 120);
                }
            } else {
                ventana.resize(tam);
                asentarPaginaGaleria(ventana, 120);
            }
            const QString donde = nombreDeVentana(tam) + QStringLiteral(": ");
            if (ventana.size() != tam) {
                defectos << donde +
                                QStringLiteral("la ventana creció a %1x%2: ").arg(ventana.width()).arg(ventana.height()) +
                                vigia.causa;
                continue;
            }
            for (const QString& d : defectosDeAcomodo(&ventana))
                defectos << donde + d;
            // En el oscuro, lo que la pantalla pinta se lee sobre lo que de verdad tiene detrás.
            if (k == 0 && oscuro)
                for (const QString& d : defectosDeContraste(&ventana, ventana.grab().toImage()))
                    defectos << donde + d;
        }
        QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
    }

private:
    AplicadorTema aplicador_;
};

NUVRA_PRUEBA(PruebaAcomodoEscritorio)
#include "prueba_acomodo_escritorio.moc"
