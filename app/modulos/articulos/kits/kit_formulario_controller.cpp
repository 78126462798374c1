#include "modulos/articulos/kits/kit_formulario_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/network/mensajes_error_http.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/articulos/kits/kit_pedido_proveedor_service.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "modulos/ventas/services/precarga_aplicar.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QUuid>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kOrigenKitFormulario = QStringLiteral("KitFormularioController");
const QString kTituloKits = QStringLiteral("Kits");

} // namespace

KitFormularioController::KitFormularioController()
    : apiKits_(buscar<ApiKitService>())
    , apiArticulos_(buscar<ApiArticuloService>())
    , apiPrecargas_(buscar<ApiPrecargaService>()) {}

void KitFormularioController::onInit() {
    Controlador::onInit();
    QVariant args;
    if (argumentos)
        args = *argumentos;
    else if (auto* nav = Navegador::actual())
        args = nav->argumentos();
    if (args.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = args.toMap();
        if (auto id = piezas_kit::idDeArgumento(m, QStringLiteral("idKit"))) idKit = id;
        if (auto id = piezas_kit::idDeArgumento(m, QStringLiteral("clonarDe"))) clonarDe = id;
    }
    lanzar(iniciar(), kOrigenKitFormulario);
}

void KitFormularioController::onClose() {
    Controlador::onClose();
}

QWidget* KitFormularioController::contexto_() const {
    return contextoDialogos ? contextoDialogos() : nullptr;
}

QCoro::Task<> KitFormularioController::iniciar() {
    QPointer<KitFormularioController> yo(this);
    cargando = true;
    try {
        auto lectura = apiArticulos_.obtenerArticulos();
        QList<ArticuloListaItem> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        catalogo = std::move(lista);
        if (idKit) {
            co_await cargarDetalle(*idKit);
        } else if (clonarDe) {
            co_await cargarDetalle(*clonarDe, true);
        }
    } catch (const ErrorHttp& e) {
        if (yo) AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
    } catch (...) {
        if (yo)
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo abrir el formulario"));
    }
    if (yo) yo->cargando = false;
}

QCoro::Task<> KitFormularioController::cargarDetalle(qint64 id, bool esCopia) {
    QPointer<KitFormularioController> yo(this);
    auto lectura = apiKits_.obtenerPorId(id);
    const KitVenta kit = co_await std::move(lectura);
    if (!yo || yo->cerrado()) co_return;
    nombreKitCtrl.ponerTexto(esCopia ? QStringLiteral("Copia de ") + kit.nombreKit : kit.nombreKit);
    skuCtrl.ponerTexto(esCopia ? QString() : kit.sku);
    skuProveedorCtrl.ponerTexto(kit.skuProveedor);
    claveProdServCtrl.ponerTexto(kit.claveProdServ);
    claveUnidadCtrl.ponerTexto(kit.claveUnidad);
    objetoImp = kit.objetoImp.trimmed().isEmpty() ? QStringLiteral("02") : kit.objetoImp;
    precioVentaCtrl.ponerTexto(json::numeroComoTexto(kit.precioVenta));
    descripcionCotizacionCtrl.ponerTexto(kit.descripcionCotizacion);
    descripcionComponentesCtrl.ponerTexto(kit.descripcionComponentes.value_or(QString()));
    lineaFacturaCtrl.ponerTexto(kit.lineaFactura);
    notasCtrl.ponerTexto(kit.notas);
    QList<KitItem> copia;
    qint64 orden = 1;
    for (const KitItem& i : kit.items) {
        KitItem c = i;
        c.orden = orden++;
        copia << c;
    }
    lineas = copia;
    if (!esCopia) idKit = kit.idKit;
}

void KitFormularioController::buscarArticulos(const QString& texto) {
    consulta = texto.trimmed().toLower();
    resultadosBusqueda = piezas_kit::buscarEnCatalogo(catalogo.value(), consulta.value());
}

void KitFormularioController::agregarArticulo(const ArticuloListaItem& articulo) {
    QList<KitItem> l = lineas.value();
    bool sumado = false;
    for (KitItem& c : l) {
        if (c.idArticulo == articulo.idArticulo) {
            c.cantidad += 1;
            sumado = true;
            break;
        }
    }
    if (!sumado) {
        KitItem n;
        n.idArticulo = articulo.idArticulo;
        n.cantidad = 1;
        n.costoUnitario = articulo.precioCompra;
        n.orden = l.size() + 1;
        n.nombreArticulo = articulo.nombre;
        n.skuArticulo = articulo.sku;
        n.skuProveedorArticulo = articulo.skuProveedor;
        l << n;
    }
    lineas = l;
    busquedaCtrl.ponerTexto(QString());
    consulta = QString();
    resultadosBusqueda = QList<ArticuloListaItem>();
}

QCoro::Task<> KitFormularioController::crearArticuloDesdeBusqueda() {
    const QString texto = busquedaCtrl.texto().trimmed();
    if (texto.isEmpty()) co_return;
    QPointer<KitFormularioController> yo(this);
    std::optional<ArticuloListaItem> nuevo;
    if (crearArticulo) {
        auto alta = crearArticulo(texto);
        nuevo = co_await std::move(alta);
    } else {
        auto alta = AgregarArticuloDialog::mostrar(std::nullopt, texto);
        nuevo = co_await std::move(alta);
    }
    if (!nuevo || !yo || yo->cerrado()) co_return;
    co_await yo->refrescarCatalogo();
    if (!yo || yo->cerrado()) co_return;
    yo->agregarArticulo(*nuevo);
    AppSnackbar::banner(QStringLiteral("Componente"), nuevo->nombre + QStringLiteral(" agregado al kit"),
                        piezas_kit::avisoAbajo(2000));
}

QCoro::Task<> KitFormularioController::refrescarCatalogo() {
    QPointer<KitFormularioController> yo(this);
    auto lectura = apiArticulos_.obtenerArticulos();
    QList<ArticuloListaItem> lista = co_await std::move(lectura);
    if (yo && !yo->cerrado()) yo->catalogo = std::move(lista);
}

void KitFormularioController::reemplazarLinea_(int indice, const KitItem& linea) {
    QList<KitItem> l = lineas.value();
    l[indice] = linea;
    lineas = l;
}

void KitFormularioController::actualizarCantidad(int indice, double cantidad) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    if (cantidad <= 0) return eliminarLinea(indice);
    KitItem c = lineas.value().at(indice);
    c.cantidad = cantidad;
    reemplazarLinea_(indice, c);
}

void KitFormularioController::actualizarCosto(int indice, double costo) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    KitItem c = lineas.value().at(indice);
    c.costoUnitario = costo;
    reemplazarLinea_(indice, c);
}

void KitFormularioController::incrementarCantidad(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad + 1);
}

void KitFormularioController::decrementarCantidad(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad - 1);
}

void KitFormularioController::eliminarLinea(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    QList<KitItem> l = lineas.value();
    l.removeAt(indice);
    lineas = l;
}

void KitFormularioController::reordenarLinea(int desde, int soltarEn) {
    const int n = int(lineas.value().size());
    if (desde < 0 || desde >= n || soltarEn < 0 || soltarEn > n) return;
    const int final = desde < soltarEn ? soltarEn - 1 : soltarEn;
    if (final == desde) return;
    QList<KitItem> l = lineas.value();
    reordenarListaInPlace(l, desde, final);
    lineas = l;
}

std::optional<ArticuloListaItem> KitFormularioController::articuloDeLinea(qint64 idArticulo) const {
    return kit_aplicar::articuloCatalogoPorId(catalogo.value(), idArticulo);
}

void KitFormularioController::sincronizarLineaConCatalogo(int indice, const ArticuloListaItem& articulo) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    KitItem c = lineas.value().at(indice);
    if (c.idArticulo != articulo.idArticulo) return;
    c.costoUnitario = articulo.precioCompra;
    c.nombreArticulo = articulo.nombre;
    c.skuArticulo = articulo.sku;
    c.skuProveedorArticulo = articulo.skuProveedor;
    reemplazarLinea_(indice, c);
}

QCoro::Task<std::optional<ArticuloListaItem>>
KitFormularioController::abrirEdicionArticuloEnCatalogo(ArticuloListaItem articulo) {
    QPointer<KitFormularioController> yo(this);
    std::function<QCoro::Task<>()> refrescar = [yo]() -> QCoro::Task<> {
        if (yo && !yo->cerrado()) co_await yo->refrescarCatalogo();
    };
    auto edicion = piezas_kit::editarArticuloEnCatalogo(std::move(articulo), contexto_(), editarEnCatalogo,
                                                        std::move(refrescar));
    co_return co_await std::move(edicion);
}

void KitFormularioController::restaurarLineaFacturaPredeterminada() {
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    lineaFacturaCtrl.ponerTexto(ajustes ? ajustes->pieFacturaCotizacion.value() : QString());
}

QCoro::Task<> KitFormularioController::sugerirDescripcionComercial() {
    const QString sugerida =
        sugerirDescripcionDesdeComponentes(catalogo.value(), lineas.value(), nombreKitCtrl.texto().trimmed());
    if (sugerida.trimmed().isEmpty()) {
        AppSnackbar::banner(kTituloKits, QStringLiteral("Agrega componentes para sugerir texto"));
        co_return;
    }
    if (descripcionCotizacionCtrl.texto().trimmed().isEmpty()) {
        descripcionCotizacionCtrl.ponerTexto(sugerida);
        co_return;
    }
    QPointer<KitFormularioController> yo(this);
    bool reemplazar = false;
    if (confirmarReemplazoDescripcion) {
        auto pregunta = confirmarReemplazoDescripcion();
        reemplazar = co_await std::move(pregunta);
    } else {
        ConfirmacionDialogo::Opciones op;
        op.context = contexto_();
        op.nombreConfirmar = QStringLiteral("confirmarReemplazarDescripcion");
        auto pregunta = ConfirmacionDialogo::mostrar(
            QStringLiteral("¿Reemplazar la descripción comercial actual con el borrador sugerido?"),
            QStringLiteral("Reemplazar"), QStringLiteral("Sugerir descripción"), op);
        reemplazar = co_await std::move(pregunta);
    }
    if (reemplazar && yo && !yo->cerrado()) yo->descripcionCotizacionCtrl.ponerTexto(sugerida);
}

QCoro::Task<bool> KitFormularioController::consultarSkuDisponible_(QString sku) {
    QPointer<KitFormularioController> yo(this);
    const quint64 esta = ++consultaSku_;
    bool disponible = true;
    try {
        auto consulta = apiKits_.validarSku(sku, idKit);
        const ValidacionSkuKit v = co_await std::move(consulta);
        disponible = !v.existe;
    } catch (...) {
        // Un fallo de la consulta cuenta como SKU libre: al final decide el servidor.
        disponible = true;
    }
    if (yo && !yo->cerrado() && yo->consultaSku_ == esta) yo->skuDisponible = disponible;
    co_return disponible;
}

QCoro::Task<> KitFormularioController::validarSkuSilencioso() {
    const QString sku = skuCtrl.texto().trimmed();
    if (sku.isEmpty()) {
        ++consultaSku_;
        skuDisponible = true;
        co_return;
    }
    auto consulta = consultarSkuDisponible_(sku);
    co_await std::move(consulta);
}

double KitFormularioController::precioVentaNum() const {
    return parsearMontoCapturado(precioVentaCtrl.texto()).value_or(0);
}

double KitFormularioController::costoTotalKit() const {
    double t = 0;
    for (const KitItem& c : lineas.value())
        t += c.cantidad * c.costoUnitario;
    return t;
}

double KitFormularioController::margenKit() const {
    return precioVentaNum() - costoTotalKit();
}

KitVenta KitFormularioController::armarPayload() const {
    KitVenta k;
    k.idKit = idKit;
    k.nombreKit = nombreKitCtrl.texto().trimmed();
    k.sku = skuCtrl.texto().trimmed();
    k.skuProveedor = skuProveedorCtrl.texto().trimmed();
    k.claveProdServ = claveProdServCtrl.texto().trimmed();
    const QString unidad = claveUnidadCtrl.texto().trimmed();
    k.claveUnidad = unidad.isEmpty() ? QStringLiteral("H87") : unidad;
    const QString objeto = objetoImp.value().trimmed();
    k.objetoImp = objeto.isEmpty() ? QStringLiteral("02") : objeto;
    k.precioVenta = precioVentaNum();
    k.descripcionCotizacion = descripcionCotizacionCtrl.texto().trimmed();
    const QString componentes = descripcionComponentesCtrl.texto().trimmed();
    if (!componentes.isEmpty()) k.descripcionComponentes = componentes;
    k.lineaFactura = lineaFacturaCtrl.texto().trimmed();
    k.notas = notasCtrl.texto().trimmed();
    k.eliminado = QStringLiteral("N");
    k.totalItems = 0;
    qint64 orden = 1;
    for (const KitItem& c : lineas.value()) {
        KitItem i = c;
        i.orden = orden++;
        k.items << i;
    }
    return k;
}

QCoro::Task<> KitFormularioController::guardar() {
    // Un toque mientras se valida el SKU del guardado anterior no arma un segundo kit.
    if (guardando.value() || enGuardado_) co_return;
    const KitVenta kit = armarPayload();
    QString falta;
    if (kit.nombreKit.isEmpty())
        falta = QStringLiteral("Indica el nombre del kit");
    else if (kit.sku.isEmpty())
        falta = QStringLiteral("Indica el SKU del kit");
    else if (kit.descripcionCotizacion.size() < 10)
        falta = QStringLiteral("La descripción comercial debe tener al menos 10 caracteres");
    else if (kit.items.isEmpty())
        falta = QStringLiteral("Agrega al menos un componente");
    if (!falta.isEmpty()) {
        AppSnackbar::banner(kTituloKits, falta);
        co_return;
    }
    QPointer<KitFormularioController> yo(this);
    enGuardado_ = true;
    const auto soltar = qScopeGuard([yo] {
        if (yo) {
            yo->enGuardado_ = false;
            yo->guardando = false;
        }
    });
    auto revision = consultarSkuDisponible_(kit.sku);
    const bool libre = co_await std::move(revision);
    if (!yo || yo->cerrado()) co_return;
    if (!libre) {
        AppSnackbar::banner(kTituloKits, QStringLiteral("Ese SKU ya está en uso"));
        co_return;
    }
    yo->guardando = true;
    try {
        if (!kit.idKit) {
            auto alta = apiKits_.crear(kit, QUuid::createUuid().toString(QUuid::WithoutBraces));
            co_await std::move(alta);
            if (yo && !yo->cerrado()) AppNav::cerrarTope(QStringLiteral("creado"));
        } else {
            auto cambio = apiKits_.actualizar(*kit.idKit, kit);
            co_await std::move(cambio);
            if (yo && !yo->cerrado()) AppNav::cerrarTope(QStringLiteral("actualizado"));
        }
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
    } catch (...) {
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo guardar el kit"));
    }
}

QCoro::Task<> KitFormularioController::abrirSelectorPrecargaOrigen() {
    if (importandoPrecarga.value()) co_return;
    QPointer<KitFormularioController> yo(this);
    const QString titulo = QStringLiteral("Precargas");
    std::optional<qint64> elegida;
    try {
        auto lectura = apiPrecargas_.listar(false);
        const QList<PrecargaVenta> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        if (lista.isEmpty()) {
            AppSnackbar::banner(titulo, QStringLiteral("No hay precargas disponibles."),
                                piezas_kit::avisoAbajo());
            co_return;
        }
        if (yo->elegirPrecargaOrigen) {
            auto hoja = yo->elegirPrecargaOrigen(lista);
            elegida = co_await std::move(hoja);
        } else {
            auto hoja = piezas_kit::elegirPrecarga(
                lista, QStringLiteral("Usar precarga"),
                QStringLiteral("Se agregan sus artículos al kit (si ya están, suma cantidades)."),
                yo->contexto_());
            elegida = co_await std::move(hoja);
        }
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(titulo, mensajeUsuarioDesdeDio(e), piezas_kit::avisoAbajo());
        co_return;
    } catch (...) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudieron cargar las precargas"),
                            piezas_kit::avisoAbajo());
        co_return;
    }
    if (!elegida || !yo || yo->cerrado()) co_return;
    co_await yo->importarDesdePrecarga(*elegida);
}

QCoro::Task<> KitFormularioController::importarDesdePrecarga(qint64 idPrecarga) {
    QPointer<KitFormularioController> yo(this);
    importandoPrecarga = true;
    const auto apagar = qScopeGuard([yo] {
        if (yo) yo->importandoPrecarga = false;
    });
    const QString titulo = QStringLiteral("Precarga");
    try {
        auto lectura = apiPrecargas_.obtenerPorId(idPrecarga);
        const PrecargaVenta p = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        const PrecargaAKitResultado conv = precargaItemsAKitItems(catalogo.value(), p.items);
        if (conv.items.isEmpty()) {
            AppSnackbar::banner(titulo,
                                QStringLiteral("La precarga no tiene artículos válidos en el catálogo"),
                                piezas_kit::avisoAbajo());
            co_return;
        }
        const qsizetype antes = lineas.value().size();
        lineas = fusionarItemsKit(lineas.value(), conv.items);
        const qsizetype agregados = lineas.value().size() - antes;
        const QString n = QString::number(conv.items.size());
        QString texto = agregados > 0
                            ? p.nombrePrecarga + QStringLiteral(": ") + QString::number(agregados) +
                                  QStringLiteral(" nuevo(s), ") + n + QStringLiteral(" línea(s) aplicadas")
                            : p.nombrePrecarga + QStringLiteral(": cantidades actualizadas (") + n +
                                  QStringLiteral(" línea(s))");
        if (conv.omitidos > 0)
            texto += QStringLiteral(" · ") + QString::number(conv.omitidos) + QStringLiteral(" omitido(s)");
        AppSnackbar::banner(titulo, texto, piezas_kit::avisoAbajo(3000));
        if (nombreKitCtrl.texto().trimmed().isEmpty()) nombreKitCtrl.ponerTexto(p.nombrePrecarga);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(titulo, mensajeUsuarioDesdeDio(e), piezas_kit::avisoAbajo());
    } catch (...) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo importar la precarga"),
                            piezas_kit::avisoAbajo());
    }
}

QCoro::Task<> KitFormularioController::generarTxtProveedor() {
    if (generandoTxt.value()) co_return;
    const QString titulo = QStringLiteral("Proveedor");
    if (lineas.value().isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("Agrega componentes al kit"));
        co_return;
    }
    // Vacío es un kit; un texto que no es número no se toma como uno.
    const double kits = cantidadKitsCtrl.texto().trimmed().isEmpty()
                            ? 1
                            : parsearMontoCapturado(cantidadKitsCtrl.texto()).value_or(0);
    if (kits <= 0) {
        AppSnackbar::banner(titulo, QStringLiteral("Cantidad de kits inválida"));
        co_return;
    }
    const KitVenta kit = armarPayload();
    const QString contenido = KitPedidoProveedorService::construirContenidoTxt(catalogo.value(), kit, kits);
    if (contenido.trimmed().isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("No hay códigos válidos en los componentes"));
        co_return;
    }
    QPointer<KitFormularioController> yo(this);
    generandoTxt = true;
    const auto apagar = qScopeGuard([yo] {
        if (yo) yo->generandoTxt = false;
    });
    QString ruta;
    try {
        ruta = escribirBytesTemp(
            contenido.toUtf8(), KitPedidoProveedorService::nombreArchivo(kit.sku, Reloj::actual().ahoraMs()));
        auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("text/plain"));
        // Sin programa que lo abra, el aviso del kit dice dónde quedó.
        if (co_await std::move(apertura))
            AppSnackbar::banner(titulo, QStringLiteral("TXT generado correctamente"));
    } catch (...) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo generar el TXT"));
    }
}

} // namespace nuvra
