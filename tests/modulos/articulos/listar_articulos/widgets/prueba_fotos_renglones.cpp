#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/memoria_prueba.h"
#include "apoyo/prueba.h"
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"

#include <QEventLoop>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <ctime>
#endif

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// El tiempo de procesador que lleva gastado este hilo: no depende de la carga de la máquina ni de
// cuánto espera el hilo a los demás.
double cpuDelHiloMs() {
#ifdef Q_OS_WIN
    FILETIME creado, terminado, sistema, usuario;
    if (!GetThreadTimes(GetCurrentThread(), &creado, &terminado, &sistema, &usuario)) return 0;
    const auto ms = [](const FILETIME& f) {
        return double((quint64(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10'000.0;
    };
    return ms(sistema) + ms(usuario);
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
#endif
}

} // namespace

// Una página de 50 artículos con fotos de 4000x4000: cada foto se lee fuera de la ventana y ya
// del tamaño del renglón. Antes se decodificaba entera en el hilo de la ventana (segundos de
// procesador al abrir y al desplazarse) y la memoria pasaba de 1 GB.
class PruebaFotosRenglones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paginaDeFotosEnormesNoLlenaLaMemoriaNiDetieneLaVentana() {
        BackendFalso backend;
        const QByteArray png = RespuestaFalsa::pngLiso(QSize(4000, 4000), QColor(0x30, 0x80, 0xC0));
        QList<ArticuloListaItem> pagina;
        for (int i = 0; i < 50; ++i) {
            const QString ruta = QStringLiteral("/fotos/%1.png").arg(i);
            backend.responder(QStringLiteral("GET"), ruta, RespuestaFalsa::png(png));
            ArticuloListaItem a;
            a.idArticulo = i + 1;
            a.imagenUrl = backend.url(ruta);
            pagina.append(a);
        }
        // Lo que costaba cada foto en el hilo de la ventana: decodificarla entera y reducirla.
        const double antesDeUna = cpuDelHiloMs();
        {
            const QImage entera = QImage::fromData(png);
            QVERIFY(!entera.scaled(136, 136, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).isNull());
        }
        const double una = cpuDelHiloMs() - antesDeUna;

        const bool conPico = reiniciarPicoResidente();
        const qint64 base = picoResidenteMb();
        FotosRenglonesArticulo fotos;
        QSignalSpy llegadas(&fotos, &FotosRenglonesArticulo::cambio);
        const double antes = cpuDelHiloMs();
        // Se espera dormido (no girando el ciclo): lo que cuenta es lo que la ventana trabaja.
        QEventLoop ciclo;
        connect(&fotos, &FotosRenglonesArticulo::cambio, &ciclo, [&] {
            if (llegadas.count() == pagina.size()) ciclo.quit();
        });
        // El plazo solo corta una espera colgada: leer las 50 cuesta unos diez segundos de
        // procesador, y con la máquina cuatro veces ocupada eso pasa de un minuto.
        QTimer::singleShot(5 * kPlazoEsperarMs * lentitudPruebas(), &ciclo, &QEventLoop::quit);
        for (const ArticuloListaItem& a : pagina)
            QVERIFY(fotos.foto(a).isNull());
        ciclo.exec();
        const double enLaVentana = cpuDelHiloMs() - antes;
        QCOMPARE(llegadas.count(), pagina.size());

        for (const ArticuloListaItem& a : pagina) {
            QVERIFY(!fotos.fallida(a));
            QCOMPARE(fotos.foto(a).size(), QSize(FotosRenglonesArticulo::ladoFoto, FotosRenglonesArticulo::ladoFoto));
        }
        // Las 50 juntas cuestan en la ventana menos que cinco fotos de las de antes.
        QVERIFY2(enLaVentana < 5 * una, qPrintable(QStringLiteral("%1 ms en la ventana; una foto entera, %2 ms")
                                                        .arg(enLaVentana)
                                                        .arg(una)));
        if (conPico) {
            const qint64 subida = picoResidenteMb() - base;
            QVERIFY2(subida < 100 + kCuarentenaAsanMb, qPrintable(QStringLiteral("%1 MB").arg(subida)));
        }
    }
};

NUVRA_PRUEBA(PruebaFotosRenglones)
#include "prueba_fotos_renglones.moc"
