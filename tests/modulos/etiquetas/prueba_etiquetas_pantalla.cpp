#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/impresion/canal_impresion.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_bottom_sheet.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "modulos/etiquetas/etiquetas_pantalla.h"
#include "modulos/etiquetas/etiquetas_tabla.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json catalogoPantallaJson() {
    Json lista = Json::array();
    for (int i = 1; i <= 3; ++i)
        lista.push_back(Json{{"idArticulo", i},
                             {"nombreArticulo", QStringLiteral("Artículo %1").arg(i).toStdString()},
                             {"sku", QStringLiteral("A-%1").arg(i).toStdString()},
                             {"stock", i - 1}});
    return lista;
}

// Un canal que no termina de abrir: el trabajo se queda imprimiéndose.
class CanalDetenido : public CanalImpresion {
public:
    QCoro::Task<> abrir() override {
        QTimer t;
        t.setSingleShot(true);
        t.start(std::chrono::seconds(30));
        co_await t;
    }
    QCoro::Task<> enviar(QByteArray) override { co_return; }
    QCoro::Task<> cerrar() override { co_return; }
};

} // namespace

class PruebaEtiquetasPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;

    EtiquetasPantalla* abrir(const QVariant& argumentos = {}) {
        if (!nav_->irA(QStringLiteral("/etiquetas"), argumentos)) return nullptr;
        auto* p = qobject_cast<EtiquetasPantalla*>(nav_->pantallaActual());
        if (!p || !hastaQue([] { return !buscar<EtiquetasController>().catalogo.value().isEmpty(); }))
            return nullptr;
        QCoreApplication::processEvents();
        return p;
    }
    template <class T> T* w(QWidget* p, const char* nombre) {
        return p->findChild<T*>(QString::fromLatin1(nombre));
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiArticuloService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/articulos", 200, catalogoPantallaJson());
        EtiquetasController::olvidarCatalogoEnMemoria();
        ventana_ = abrirVentanaPrueba(1280, 800);
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
    }
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        desmontarBackend();
    }

    // La tarjeta "Etiquetas" del inicio abre la pantalla sin copias puestas.
    void laTarjetaDelInicioAbreLaPantalla() {
        QString destino;
        for (const auto& t :
             HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 0, 0))
            if (t.titulo == QLatin1String("Etiquetas")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/etiquetas"));
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(buscar<EtiquetasController>().marcadas(), 0);
        QCOMPARE(p->tabla()->filtro()->rowCount(), 3);
        // Sin nada marcado los botones no responden, pero Ctrl+P sí.
        QVERIFY(!w<QPushButton>(p, "imprimirTabla")->isEnabled());
        QCOMPARE(w<QPushButton>(p, "imprimirTabla")->text(), QStringLiteral("Imprimir tabla (0)"));
        QVERIFY(!w<QToolButton>(p, "vistaPrevia")->isEnabled());
        QVERIFY(!w<QToolButton>(p, "limpiarCantidades")->isEnabled());
        auto* busqueda = w<QLineEdit>(p, "busquedaEtiquetas");
        ventana_->activateWindow();
        busqueda->setFocus();
        QTest::keyClick(busqueda, Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(mensajeDelAviso(),
                     QStringLiteral("Indica cuántas etiquetas en la columna Etiquetas (mayor a 0)"));
    }

    // La acción de etiquetas del carrito: las dos filas con sus cantidades.
    void desdeElCarrito() {
        QList<CarritoArticuloResumen> filas;
        for (int i = 1; i <= 2; ++i) {
            CarritoArticuloResumen f;
            f.articulo = ArticuloListaItem::fromJson(catalogoPantallaJson()[i - 1]);
            f.cantidadVenta = i + 2;
            filas << f;
        }
        auto* p =
            abrir(QVariantMap{{QStringLiteral("etiquetas"),
                               QVariant::fromValue(CarritoLocalBottomSheet::etiquetasDesdeFilas(filas))}});
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        QCOMPARE(c.copiasDe(1), 3);
        QCOMPARE(c.copiasDe(2), 4);
        QVERIFY(c.extras.value().isEmpty());
        QTRY_COMPARE(p->tabla()->filtro()->rowCount(), 2);
        QCOMPARE(w<QPushButton>(p, "imprimirTabla")->text(), QStringLiteral("Imprimir tabla (7)"));
    }

    void sinImpresoraLlevaALosAjustes() {
        buscar<AppSettingsService>().configEtiquetas =
            ConfigImpresoraEtiquetas{}.copyWith([](auto& x) { x.tipo = QStringLiteral("RED"); });
        auto* p = abrir();
        QVERIFY(p);
        QTRY_COMPARE(w<QPushButton>(p, "chipDestino")->text(),
                     QStringLiteral("Falta configurar la impresora de etiquetas"));
        buscar<EtiquetasController>().fijarCopias(1, 2);
        QTRY_VERIFY(w<QPushButton>(p, "imprimirTabla")->isEnabled());
        w<QPushButton>(p, "imprimirTabla")->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Configura la impresora de etiquetas para imprimir"));
    }

    void elAvanceSigueAlTrabajo() {
        auto* p = abrir();
        QVERIFY(p);
        auto& cola = ColaImpresionService::compartida();
        auto t = cola.encolar({"a", "b", "c"}, std::make_unique<CanalDetenido>(),
                              QStringLiteral("Etiquetas red"), QStringLiteral("etiquetas"), QByteArray());
        buscar<EtiquetasController>().seguirTrabajo(t, 3);
        QTRY_COMPARE(w<QLabel>(p, "textoProgreso")->text(), QStringLiteral("Imprimiendo artículo 1 de 3"));
        QVERIFY(w<QPushButton>(p, "cancelarImpresion")->isVisible());
        w<QPushButton>(p, "cancelarImpresion")->click();
        QTRY_COMPARE(w<QLabel>(p, "textoProgreso")->text(), QStringLiteral("Cancelando…"));
        QVERIFY(!w<QPushButton>(p, "cancelarImpresion")->isEnabled());
    }
};

NUVRA_PRUEBA(PruebaEtiquetasPantalla)
#include "prueba_etiquetas_pantalla.moc"
