#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo_flota.h"
#include "core/auth/app_capacidades.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/texto_lineas.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_hoja_tab.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kHoja = QStringLiteral("/flota/hoja-dia");

Json hojaAbierta(Json extra = Json::object()) {
    Json h{{"idHoja", 40}, {"estado", "ABIERTA"}, {"fecha", "2024-03-05"}, {"odometroKm", 1200.5}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        h[it.key()] = it.value();
    return h;
}

} // namespace

class PruebaFlotaHoja : public QObject, protected MontajeCliente {
    Q_OBJECT

    void permisos(const QStringList& codigos) {
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("INSTALADOR");
        for (const auto& c : codigos)
            d.permisos.insert(c);
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
    }

    // Un controlador ya arrancado, con la fecha de la hoja puesta y sin peticiones anotadas.
    FlotaController& controlador(const QStringList& codigos = {}) {
        auto& c = ponerControladorFlota(*backend_);
        permisos(codigos);
        c.fechaHoja = QStringLiteral("2024-03-05");
        return c;
    }

    // La respuesta de la página de confirmación que esté por abrirse; guarda su mensaje.
    void contestarConfirmacion(const QString& boton, QString* mensaje = nullptr) {
        alAparecer<PaginaModal>([boton, mensaje](PaginaModal* pagina) {
            if (mensaje)
                if (auto* m = pagina->findChild<TextoLineas*>(QStringLiteral("mensaje"))) *mensaje = m->texto();
            pagina->findChild<QPushButton*>(boton)->click();
        });
    }

    // La base offline con su cola y una conectividad falsa; el servicio de flota se rehace
    // para que use el interceptor de la cola.
    void montarColaOffline() {
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_flota_hoja.db")));
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        Registro::instancia().quitar<ApiFlotaService>(QString(), true);
        servicio<ApiFlotaService>();
    }

    // Una bitácora de captura registrada con un día guardado.
    GpsCaptureLogService& bitacoraConDia(const QString& dia) {
        prefs_->ponerTexto(GpsCaptureLogService::prefijoDia + dia, QStringLiteral("[]"));
        prefs_->ponerListaTextos(GpsCaptureLogService::claveDias, {dia});
        auto& s = Registro::instancia().crear<GpsCaptureLogService>();
        esperar(s.cargarIndice());
        return s;
    }

    static QString textoDe(QWidget* padre, const char* nombre) {
        auto* l = padre->findChild<QLabel*>(QString::fromLatin1(nombre));
        return l ? l->text() : QString();
    }

    std::unique_ptr<QWidget> ventana_;
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(480, 640);
        ventana_->show();
        prefs_ = montarBackend();
        servicio<CapacidadesService>();
        servicio<ApiFlotaService>();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // La fecha de la respuesta corrige la pedida solo si trae un día completo y distinto.
    void correccionDeFecha_data() {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("fecha");
        QTest::newRow("otro día") << Json{{"fecha", " 2024-03-06T08:00:00 "}} << QStringLiteral("2024-03-06");
        QTest::newRow("sin fecha") << Json::object() << QStringLiteral("2024-03-05");
        QTest::newRow("corta") << Json{{"fecha", "2024-3-6"}} << QStringLiteral("2024-03-05");
    }
    void correccionDeFecha() {
        QFETCH(Json, respuesta);
        QFETCH(QString, fecha);
        auto& c = controlador();
        backend_->responder("GET", kHoja, 200, respuesta);
        esperar(c.cargarHoja());
        QCOMPARE(c.fechaHoja.value(), fecha);
        QCOMPARE(backend_->ultima().parametro("fecha"), QStringLiteral("2024-03-05"));
    }

    // Las listas se copian sin lo que no es objeto; el odómetro sale de la hoja o, sin ella, de la
    // unidad asignada. Solo un supervisor manda la unidad que mira.
    void lecturaDeLaHoja() {
        auto& c = controlador();
        c.idUnidadHoja = qint64(9);
        backend_->responder(
            "GET", kHoja, 200,
            Json{{"asignacion", {{"idUnidad", "5"}}},
                 {"unidadesDisponibles", Json::array({Json{{"idUnidad", 5}, {"odometroKm", 8800}}, 3})},
                 {"unidadesFlotilla", "no"}});
        esperar(c.cargarHoja());
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("idUnidad")));
        QCOMPARE(c.unidadesDisponibles.value().size(), 1);
        QVERIFY(c.unidadesFlotilla.value().isEmpty());
        QCOMPARE(c.odometroCtrl.texto(), QStringLiteral("8800"));
        QVERIFY(!c.idHojaActual_());

        permisos({QStringLiteral("acc.flota.asignar")});
        backend_->responder("GET", kHoja, 200, Json{{"hoja", hojaAbierta()}});
        esperar(c.cargarHoja());
        QCOMPARE(backend_->ultima().parametro("idUnidad"), QStringLiteral("9"));
        QCOMPARE(c.odometroCtrl.texto(), QStringLiteral("1200.5"));
        QCOMPARE(c.idHojaActual_(), std::optional<qint64>(40));
        QVERIFY(c.hojaEditable_());

        backend_->responder("GET", kHoja, 500, Json{{"mensaje", "caído"}});
        esperar(c.cargarHoja());
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se cargó la hoja: ")));
        QVERIFY(c.hojaEditable_());
    }

    // Una respuesta lenta para la fecha anterior que llega después de cambiarla no se aplica.
    void respuestaAtrasadaNoSeAplica() {
        auto& c = controlador();
        backend_->responderCon("GET", kHoja, [](const PeticionRecibida& p) {
            const QString f = p.parametro(QStringLiteral("fecha"));
            const bool vieja = f == QStringLiteral("2024-03-05");
            RespuestaFalsa r =
                RespuestaFalsa::json(200, Json{{"fecha", f.toStdString()},
                                               {"hoja", hojaAbierta(Json{{"idHoja", vieja ? 1 : 2}})}});
            if (vieja) r.retrasoMs = 300;
            return r;
        });
        auto vieja = c.cargarHoja();
        QVERIFY(backend_->esperarPeticiones(1));
        esperar(c.cambiarFechaHoja(QStringLiteral("2024-03-06")));
        esperar(std::move(vieja));
        QCOMPARE(c.fechaHoja.value(), QStringLiteral("2024-03-06"));
        QCOMPARE(c.idHojaActual_(), std::optional<qint64>(2));
    }

    // El odómetro: cero abre; negativo, letras o vacío avisan y no mandan nada.
    void odometro_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("abre");
        QTest::newRow("cero") << "0" << true;
        QTest::newRow("negativo") << "-1" << false;
        QTest::newRow("letras") << "abc" << false;
        QTest::newRow("vacío") << "  " << false;
    }
    void odometro() {
        QFETCH(QString, texto);
        QFETCH(bool, abre);
        auto& c = controlador();
        backend_->responder("POST", kHoja, 200, Json::object());
        backend_->responder("GET", kHoja, 200, Json{{"hoja", hojaAbierta()}});
        c.odometroCtrl.ponerTexto(texto);
        esperar(c.iniciarRuta());
        QCOMPARE(backend_->cuantas("POST", kHoja), abre ? 1 : 0);
        QCOMPARE(mensajeDelAviso(), abre ? QStringLiteral("Hoja abierta — ya puedes marcar el trayecto")
                                         : QStringLiteral("Indica el odómetro para iniciar la ruta"));
        QVERIFY(!c.ocupado.value());
    }

    // El cuerpo de la apertura: combustible ilegible en null; el chofer solo lo manda un supervisor.
    void aperturaDeHoja() {
        auto& c = controlador();
        backend_->responder("GET", kHoja, 200,
                            Json{{"asignacion", {{"idUnidad", 5}, {"idUsuarioChofer", "7"}}}});
        esperar(c.cargarHoja());
        backend_->responder("POST", kHoja, 200, Json::object());
        c.odometroCtrl.ponerTexto(QStringLiteral(" 1500 "));
        c.combustibleCtrl.ponerTexto(QStringLiteral("lleno"));
        c.observacionesCtrl.ponerTexto(QStringLiteral("  llanta baja "));
        c.aceiteOk = false;
        esperar(c.iniciarRuta());
        auto envio = backend_->peticiones("POST", kHoja).first();
        QCOMPARE(clavesDe(envio.json()),
                 (QStringList{"odometroKm", "combustiblePct", "aceiteOk", "refrigeranteOk", "observaciones",
                              "fecha", "idUnidad"}));
        QVERIFY(envio.json().at("combustiblePct").is_null());
        QCOMPARE(envio.json().at("aceiteOk"), Json("N"));
        QCOMPARE(envio.json().at("observaciones"), Json("llanta baja"));
        QVERIFY(envio.tieneCabecera(QStringLiteral("Idempotency-Key")));
        QCOMPARE(c.idUnidadHoja.value(), std::optional<qint64>(5));

        permisos({QStringLiteral("pag.flota.unidades")});
        backend_->olvidarPeticiones();
        esperar(c.iniciarRuta());
        envio = backend_->peticiones("POST", kHoja).first();
        QCOMPARE(envio.json().at("idUsuarioChofer"), Json(7));
    }

    // Los fallos: sin hoja o sin título no se manda nada; registrado, sus campos se limpian.
    void fallos() {
        auto& c = controlador();
        c.tituloFalloCtrl.ponerTexto(QStringLiteral("Frenos"));
        esperar(c.agregarFallo());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Primero inicia la ruta (abre la hoja)"));
        backend_->responder("GET", kHoja, 200, Json{{"hoja", hojaAbierta()}});
        esperar(c.cargarHoja());
        c.tituloFalloCtrl.ponerTexto(QStringLiteral("  "));
        esperar(c.agregarFallo());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Escribe un título para el fallo"));
        QCOMPARE(backend_->cuantas("POST", kHoja + QStringLiteral("/40/fallos")), 0);

        backend_->responder("POST", kHoja + QStringLiteral("/40/fallos"), 200, Json::object());
        c.tituloFalloCtrl.ponerTexto(QStringLiteral(" Frenos "));
        c.descripcionFalloCtrl.ponerTexto(QStringLiteral("Rechinan"));
        c.severidadFallo = QStringLiteral("ALTA");
        esperar(c.agregarFallo());
        const auto envio = backend_->peticiones("POST", kHoja + QStringLiteral("/40/fallos")).first();
        QVERIFY(envio.json() ==
                (Json{{"titulo", "Frenos"}, {"descripcion", "Rechinan"}, {"severidad", "ALTA"}}));
        QVERIFY(envio.tieneCabecera(QStringLiteral("Idempotency-Key")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Fallo registrado. Se notificó al administrador."));
        QVERIFY(c.tituloFalloCtrl.texto().isEmpty());
        QCOMPARE(c.severidadFallo.value(), QStringLiteral("ALTA"));
    }

    void vistas_data() {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<bool>("supervisor");
        QTest::addColumn<bool>("conUnidad");
        QTest::addColumn<bool>("flotillaVacia");
        QTest::addColumn<int>("vista");
        const int flotilla = int(FlotaHojaTab::Vista::flotilla);
        const int libres = int(FlotaHojaTab::Vista::libres);
        const int hoja = int(FlotaHojaTab::Vista::hoja);
        QTest::newRow("supervisor sin flotilla") << Json::object() << true << false << true << libres;
        QTest::newRow("supervisor con flotilla") << Json::object() << true << false << false << flotilla;
        QTest::newRow("modo flotilla")
            << Json{{"modo", "flotilla"}, {"hoja", hojaAbierta()}} << true << false << true << flotilla;
        QTest::newRow("supervisor en una unidad")
            << Json{{"modo", "flotilla"}} << true << true << false << libres;
        QTest::newRow("chofer sin nada")
            << Json{{"asignacion", nullptr}} << false << false << false << libres;
        QTest::newRow("chofer asignado")
            << Json{{"asignacion", {{"idUnidad", 5}}}} << false << false << true << hoja;
    }
    void vistas() {
        QFETCH(Json, respuesta);
        QFETCH(bool, supervisor);
        QFETCH(bool, conUnidad);
        QFETCH(bool, flotillaVacia);
        QFETCH(int, vista);
        QCOMPARE(int(FlotaHojaTab::vistaPara(respuesta, supervisor, conUnidad, flotillaVacia)), vista);
    }

    void fechaMostrada() {
        QCOMPARE(FlotaHojaTab::fmtFechaHoja(QStringLiteral("2024-03-05")), QStringLiteral("05/03/2024"));
        QCOMPARE(FlotaHojaTab::fmtFechaHoja(QStringLiteral("  ")), QStringLiteral("-"));
        QCOMPARE(FlotaHojaTab::fmtFechaHoja(QStringLiteral("2024-3-5")), QStringLiteral("2024-3-5"));
        QCOMPARE(FlotaHojaTab::fmtFechaHoja(QStringLiteral("hoy mismo, temprano")),
                 QStringLiteral("hoy mismo,"));
    }

    // Un supervisor sin flotilla ni hoja ve las unidades libres con el selector de fecha; "Usar"
    // toma la unidad y la hoja con asignación muestra la apertura.
    void pestanaDeUnidadesLibres() {
        auto& c = controlador({QStringLiteral("acc.flota.asignar")});
        backend_->responder(
            "GET", kHoja, 200,
            Json{{"unidadesDisponibles",
                  Json::array({Json{{"idUnidad", 5}, {"nombre", "Camioneta 5"}, {"placas", "ABC"}},
                               Json{{"idUnidad", "x"}, {"nombre", "Sin id"}}})}});
        esperar(c.cargarHoja());
        auto* tab = mostrarPestanaFlota<FlotaHojaTab>(c, ventana_.get());
        QTRY_COMPARE(int(tab->vista()), int(FlotaHojaTab::Vista::libres));
        QVERIFY(tab->findChild<QPushButton*>(QStringLiteral("selectorFechaHoja")));
        auto* lista = tab->findChild<QListView*>(QStringLiteral("listaUnidadesLibres"));
        QVERIFY(lista);
        QCOMPARE(lista->model()->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("Placas ABC"));
        backend_->responder("POST", "/flota/asignaciones/tomar", 200, Json::object());
        backend_->responder("GET", "/flota/asignaciones", 200, Json{{"items", Json::array()}});
        backend_->responder("GET", kHoja, 200,
                            Json{{"asignacion", {{"idUnidad", 5}, {"nombreUnidad", "Camioneta 5"}}}});
        // La unidad sin id no se toma; la otra sí.
        QTest::mouseClick(
            lista->viewport(), Qt::LeftButton, {},
            DelegadoHojaFlota::rectUsar(lista->visualRect(lista->model()->index(1, 0))).center());
        QCoreApplication::processEvents();
        QCOMPARE(backend_->cuantas("POST", "/flota/asignaciones/tomar"), 0);
        QTest::mouseClick(
            lista->viewport(), Qt::LeftButton, {},
            DelegadoHojaFlota::rectUsar(lista->visualRect(lista->model()->index(0, 0))).center());
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Unidad lista. Captura odómetro e inicia la ruta."));
        QTRY_COMPARE(int(tab->vista()), int(FlotaHojaTab::Vista::hoja));
        QTRY_VERIFY(tab->findChild<QPushButton*>(QStringLiteral("iniciarRuta")));
        QCOMPARE(tab->findChild<QPushButton*>(QStringLiteral("iniciarRuta"))->text(),
                 QStringLiteral("Abrir hoja / iniciar ruta"));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("unidadHoja"))->text(),
                 QStringLiteral("Unidad: Camioneta 5"));
    }

    // La flotilla: los globos del recorrido van bajo el renglón de la unidad que trae su
    // resumen (uno que no es objeto no da globos). Cada tarjeta mide lo suyo: los globos quedan
    // enteros dentro de la suya, bajan juntos de renglón cuando no caben y la lista alcanza
    // para todas las tarjetas.
    void flotillaConGlobosDelRecorrido() {
        auto& c = controlador({QStringLiteral("acc.flota.asignar")});
        backend_->responder(
            "GET", kHoja, 200,
            Json{{"modo", "flotilla"},
                 {"unidadesFlotilla",
                  Json::array(
                      {Json{{"idUnidad", 1},
                            {"nombre", "Camioneta 1"},
                            {"recorridoResumen", {{"km", 12345.6}, {"litros", "1234.5"}}}},
                       Json{{"idUnidad", 2}, {"nombre", "Camioneta 2"}},
                       Json{{"idUnidad", 3}, {"nombre", "Camioneta 3"}, {"recorridoResumen", "12"}}})}});
        esperar(c.cargarHoja());
        auto* tab = mostrarPestanaFlota<FlotaHojaTab>(c, ventana_.get());
        QTRY_COMPARE(int(tab->vista()), int(FlotaHojaTab::Vista::flotilla));
        auto* lista = tab->findChild<QListView*>(QStringLiteral("listaFlotilla"));
        QVERIFY(lista);
        const auto fila = [lista](int f) { return lista->model()->index(f, 0); };
        QVERIFY(fila(0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(QStringLiteral(u" · Sin hoja ese día · 12345.6 km · ≈ 1234.5 L")));
        QVERIFY(
            fila(1).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(u"Sin hoja ese día")));
        QVERIFY(
            fila(2).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(u"Sin hoja ese día")));

        // Lo que ocupa en la lista el fondo de un color: el de cada globo. Solo cuentan tramos
        // largos del color, no los pixeles sueltos de un borde suavizado que coincidan.
        const auto zonaDe = [lista](const QColor& color) {
            const QImage img = lista->viewport()->grab().toImage();
            QRect r;
            for (int y = 0; y < img.height(); ++y) {
                int desde = -1;
                for (int x = 0; x <= img.width(); ++x) {
                    const bool igual = x < img.width() && img.pixelColor(x, y).rgb() == color.rgb();
                    if (igual && desde < 0) desde = x;
                    if (!igual && desde >= 0) {
                        if (x - desde >= 10) r |= QRect(desde, y, x - desde, 1);
                        desde = -1;
                    }
                }
            }
            return r;
        };
        const auto& colores = AppTheme::actual().colores;
        for (const int ancho : {1000, 300}) {
            ventana_->resize(ancho, 900);
            tab->resize(ancho, 900);
            const auto medida = [&] {
                const QRect ultima = lista->visualRect(fila(2));
                return lista->width() == ancho - 32 && ultima.bottom() < lista->height() &&
                       lista->height() - ultima.bottom() <= 2;
            };
            QTRY_VERIFY2(medida(), qPrintable(QString::number(ancho)));
            const QRect km = zonaDe(colores.primaryContainer);
            const QRect litros = zonaDe(colores.tertiaryContainer);
            const QRect tarjeta = lista->visualRect(fila(0)).adjusted(0, 0, 0, -8);
            QVERIFY2(!km.isEmpty() && tarjeta.contains(km), qPrintable(QString::number(ancho)));
            QVERIFY2(!litros.isEmpty() && tarjeta.contains(litros), qPrintable(QString::number(ancho)));
            if (ancho == 1000) {
                QCOMPARE(litros.top(), km.top());
                QVERIFY(litros.left() > km.right());
            } else {
                QVERIFY(litros.top() > km.bottom());
                QVERIFY(lista->visualRect(fila(0)).height() > lista->visualRect(fila(1)).height());
            }
        }
    }

    // Tomar una unidad libre manda la fecha de asignaciones y deja el odómetro de la unidad.
    void tomarUnaUnidadLibre() {
        auto& c = controlador();
        c.fechaAsignaciones = QStringLiteral("2024-03-05");
        c.unidadesDisponibles = QList<Json>{Json{{"idUnidad", 5}, {"odometroKm", 9100}}};
        backend_->responder("POST", "/flota/asignaciones/tomar", 200, Json::object());
        backend_->responder("GET", kHoja, 200, Json{{"asignacion", {{"idUnidad", 5}}}});
        esperar(c.tomarUnidad(5));
        const auto envio = backend_->peticiones("POST", "/flota/asignaciones/tomar").first();
        QVERIFY(envio.json() == (Json{{"idUnidad", 5}, {"fecha", "2024-03-05"}}));
        QVERIFY(envio.tieneCabecera(QStringLiteral("Idempotency-Key")));
        QCOMPARE(c.odometroCtrl.texto(), QStringLiteral("9100"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Unidad lista. Captura odómetro e inicia la ruta."));
        QVERIFY(!c.ocupado.value());
    }

    // El bloque del recorrido: km con tres decimales bajo 10 y uno desde 10, litros con dos y
    // uno; el mapa solo con permiso y dos puntos válidos.
    void bloqueDelRecorrido_data() {
        QTest::addColumn<Json>("recorrido");
        QTest::addColumn<bool>("verTrayecto");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("consumo");
        QTest::addColumn<QString>("puntosGps");
        QTest::addColumn<bool>("mapa");
        QTest::addColumn<bool>("sinTrayecto");
        const Json dosPuntos = Json::array({Json{{"lat", 19.4}, {"lng", -99.1}},
                                            Json{{"latitud", "19.41"}, {"longitud", "-99.12"}}});
        const Json unoValido = Json::array({Json{{"lat", 19.4}, {"lng", -99.1}},
                                            Json{{"lat", "norte"}, {"lng", -99.1}}, 7});
        QTest::newRow("bajo diez")
            << Json{{"km", 9.5}, {"litros", 9.5}, {"consumoLPor100", 0}, {"puntosGps", 0}} << true
            << QStringLiteral("Km recorridos: 9.500 km") << QStringLiteral("Consumo estimado: 9.50 L")
            << QString() << false << true;
        QTest::newRow("desde diez, en texto")
            << Json{{"km", "12.34"}, {"litros", "10"}, {"consumoLPor100", "8.26"}, {"puntosGps", 140},
                    {"polyline", dosPuntos}}
            << true << QStringLiteral("Km recorridos: 12.3 km")
            << QStringLiteral("Consumo estimado: 10.0 L · 8.3 L/100") << QStringLiteral("Puntos GPS: 140")
            << true << false;
        QTest::newRow("un punto válido")
            << Json{{"km", "x"}, {"polyline", unoValido}} << true << QStringLiteral("Km recorridos: 0.000 km")
            << QStringLiteral("Consumo estimado: 0.00 L") << QString() << false << true;
        QTest::newRow("sin permiso")
            << Json{{"km", 3}, {"polyline", dosPuntos}} << false << QStringLiteral("Km recorridos: 3.000 km")
            << QStringLiteral("Consumo estimado: 0.00 L") << QString() << false << false;
    }
    void bloqueDelRecorrido() {
        QFETCH(Json, recorrido);
        QFETCH(bool, verTrayecto);
        QFETCH(QString, km);
        QFETCH(QString, consumo);
        QFETCH(QString, puntosGps);
        QFETCH(bool, mapa);
        QFETCH(bool, sinTrayecto);
        auto& c = controlador(verTrayecto ? QStringList{QStringLiteral("acc.flota.ver_trayecto")} : QStringList{});
        backend_->responder("GET", kHoja, 200,
                            Json{{"asignacion", {{"idUnidad", 5}, {"nombreUnidad", "Camioneta 5"}}},
                                 {"hoja", hojaAbierta({{"estado", "CERRADA"}})},
                                 {"recorrido", recorrido}});
        esperar(c.cargarHoja());
        auto* tab = mostrarPestanaFlota<FlotaHojaTab>(c, ventana_.get());
        QTRY_COMPARE(textoDe(tab, "kmRecorridoHoja"), km);
        QCOMPARE(textoDe(tab, "consumoRecorridoHoja"), consumo);
        QCOMPARE(textoDe(tab, "puntosGpsHoja"), puntosGps);
        auto* m = tab->findChild<QWidget*>(QStringLiteral("mapaTrayectoHoja"));
        QCOMPARE(m != nullptr, mapa);
        QCOMPARE(tab->findChild<QPushButton*>(QStringLiteral("ampliarTrayectoHoja")) != nullptr, mapa);
        QCOMPARE(!textoDe(tab, "sinTrayectoHoja").isEmpty(), sinTrayecto);
        // 58 % de la ventana de 640 queda bajo el mínimo.
        if (m) QCOMPARE(m->height(), 371);
    }

    // La limpieza confirma con el texto completo de la fecha, manda solo el día al servidor y a la
    // bitácora, y avisa los puntos borrados.
    void limpiezaDelGpsDelDia_data() {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("con puntos") << Json{{"historialEliminados", "7"}}
                                    << QStringLiteral("GPS del día limpiado (7 puntos). Listo para rehacer el recorrido.");
        const QString ninguno = QStringLiteral("No había puntos GPS ese día (bitácora limpiada si existía).");
        QTest::newRow("cero") << Json{{"historialEliminados", 0}} << ninguno;
        QTest::newRow("sin cuenta") << Json() << ninguno;
        QTest::newRow("no es número") << Json{{"historialEliminados", "muchos"}} << ninguno;
    }
    void limpiezaDelGpsDelDia() {
        QFETCH(Json, respuesta);
        QFETCH(QString, aviso);
        auto& bitacora = bitacoraConDia(QStringLiteral("2024-03-05"));
        auto& c = controlador({QStringLiteral("acc.flota.limpiar_gps")});
        const Json hoja{{"asignacion", {{"idUnidad", 5}, {"idUsuarioChofer", "12"}}},
                        {"hoja", hojaAbierta({{"fecha", "2024-03-05T00:00:00"}, {"idUnidad", 8}})}};
        backend_->responder("GET", kHoja, 200, hoja);
        esperar(c.cargarHoja());
        auto* tab = mostrarPestanaFlota<FlotaHojaTab>(c, ventana_.get());
        QVERIFY(bitacora.dias.value().contains(QStringLiteral("2024-03-05")));
        backend_->olvidarPeticiones();
        backend_->responder("POST", "/flota/unidades/5/recorridos/dia/limpiar", 200, respuesta);
        QString mensaje;
        contestarConfirmacion(QStringLiteral("confirmar"), &mensaje);
        QPushButton* limpiar = nullptr;
        QTRY_VERIFY((limpiar = tab->findChild<QPushButton*>(QStringLiteral("limpiarGpsDia"))));
        limpiar->click();
        QTRY_COMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(mensaje, QStringLiteral("Se borrarán todos los puntos GPS y la bitácora del 2024-03-05T00:00:00 "
                                         "para esta unidad. El mapa y los km quedarán en cero hasta que el chofer "
                                         "vuelva a reportar ubicación. ¿Continuar?"));
        const auto envio = backend_->peticiones("POST", "/flota/unidades/5/recorridos/dia/limpiar");
        QCOMPARE(envio.size(), 1);
        QVERIFY(envio.first().json() == (Json{{"fecha", "2024-03-05"}, {"idUsuarioChofer", 12}}));
        QVERIFY(!bitacora.dias.value().contains(QStringLiteral("2024-03-05")));
        QVERIFY(!prefs_->listaTextos(GpsCaptureLogService::claveDias).value_or(QStringList{})
                     .contains(QStringLiteral("2024-03-05")));
        QVERIFY(!prefs_->texto(GpsCaptureLogService::prefijoDia + QStringLiteral("2024-03-05")));
        QVERIFY(!c.ocupado.value());
        // Después de borrar se vuelve a leer la hoja.
        QCOMPARE(backend_->cuantas("GET", kHoja), 1);
    }

    // Lo que falta para limpiar se avisa sin mandar nada; sin el permiso el botón no se ve.
    void limpiezaSinLoNecesario_data() {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("aviso");
        const QStringList limpia{QStringLiteral("acc.flota.limpiar_gps")};
        QTest::newRow("sin permiso") << QStringList{} << Json{{"hoja", hojaAbierta({{"idUnidad", 5}})}}
                                     << QStringLiteral("No tienes permiso para limpiar GPS. Pide autorización en Usuarios/ACL.");
        QTest::newRow("sin hoja") << limpia << Json{{"asignacion", {{"idUnidad", 5}}}}
                                  << QStringLiteral("No hay hoja abierta");
        QTest::newRow("sin unidad") << limpia << Json{{"hoja", hojaAbierta()}}
                                    << QStringLiteral("Falta unidad o fecha de la hoja");
        QTest::newRow("fecha corta") << limpia << Json{{"hoja", hojaAbierta({{"idUnidad", 5}, {"fecha", "2024-3-5"}})}}
                                     << QStringLiteral("Falta unidad o fecha de la hoja");
    }
    void limpiezaSinLoNecesario() {
        QFETCH(QStringList, codigos);
        QFETCH(Json, respuesta);
        QFETCH(QString, aviso);
        auto& c = controlador(codigos);
        backend_->responder("GET", kHoja, 200, respuesta);
        esperar(c.cargarHoja());
        auto* tab = mostrarPestanaFlota<FlotaHojaTab>(c, ventana_.get());
        QCOMPARE(tab->findChild<QPushButton*>(QStringLiteral("limpiarGpsDia")) != nullptr,
                 !codigos.isEmpty() && json::campo(respuesta, "hoja"));
        backend_->olvidarPeticiones();
        esperar(c.limpiarGpsDiaHoja());
        QCOMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(backend_->peticiones().size(), 0);
    }

    // Cancelar la confirmación no manda nada; sin red la limpieza falla con el texto del fallo de
    // la petición, no queda en la cola y la bitácora del equipo conserva el día.
    void limpiezaCanceladaOSinRed() {
        montarColaOffline();
        auto& bitacora = bitacoraConDia(QStringLiteral("2024-03-05"));
        QVERIFY(bitacora.dias.value().contains(QStringLiteral("2024-03-05")));
        auto& c = controlador({QStringLiteral("acc.flota.limpiar_gps")});
        backend_->responder("GET", kHoja, 200, Json{{"hoja", hojaAbierta({{"idUnidad", 5}})}});
        esperar(c.cargarHoja());
        backend_->olvidarPeticiones();

        contestarConfirmacion(QStringLiteral("cancelar"));
        esperar(c.limpiarGpsDiaHoja());
        QCOMPARE(backend_->peticiones().size(), 0);

        buscar<ConnectivityService>().online = false;
        backend_->cortar("POST", "/flota/unidades/5/recorridos/dia/limpiar");
        contestarConfirmacion(QStringLiteral("confirmar"));
        esperar(c.limpiarGpsDiaHoja());
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo conectar con el servidor.")));
        QVERIFY(bitacora.dias.value().contains(QStringLiteral("2024-03-05")));
        QVERIFY(prefs_->texto(GpsCaptureLogService::prefijoDia + QStringLiteral("2024-03-05")).has_value());
        QVERIFY(!c.ocupado.value());
    }

    // Sin red el fallo queda una vez en la cola con su clave, sus campos se limpian y el aviso es
    // el de la cola.
    void sinRedElFalloQuedaEnCola() {
        montarColaOffline();
        auto& c = controlador();
        backend_->responder("GET", kHoja, 200, Json{{"hoja", hojaAbierta()}});
        esperar(c.cargarHoja());
        buscar<ConnectivityService>().online = false;
        c.tituloFalloCtrl.ponerTexto(QStringLiteral("Frenos"));
        esperar(c.agregarFallo());
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        const Json payload =
            *json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox")).toString());
        QVERIFY(json::textoDe(payload["idempotencyKey"]).startsWith(QStringLiteral("flota-fallo")));
        QVERIFY(c.tituloFalloCtrl.texto().isEmpty());
        QVERIFY(!mensajeDelAviso().startsWith(QStringLiteral("No se")));
        QVERIFY(!c.ocupado.value());
    }
};

NUVRA_PRUEBA(PruebaFlotaHoja)
#include "prueba_flota_hoja.moc"
