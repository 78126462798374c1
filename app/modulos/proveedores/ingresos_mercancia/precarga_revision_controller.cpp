#include "modulos/proveedores/ingresos_mercancia/precarga_revision_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/validators/rfc_mexico.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "services/api_proveedor_service.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringMatcher>

namespace nuvra {

namespace {

const QString kOrigenRevision = QStringLiteral("PrecargaRevision");

QCoro::Task<std::optional<ArticuloListaItem>> formularioArticuloRevision(QString texto) {
    auto dialogo = AgregarArticuloDialog::mostrar(std::nullopt, texto);
    co_return co_await std::move(dialogo);
}

} // namespace

QString notaConversionPrecarga(const LineaRevisionPrecarga& l) {
    if (l.factorConversion == 1.0) return {};
    QString unidad = l.unidadProveedor.value_or(l.unidad).trimmed();
    if (unidad.isEmpty()) unidad = QStringLiteral("unidad");
    QString nota = numeroCortoPrecarga(l.cantidadDocumento) + QLatin1Char(' ') + unidad + QStringLiteral(" x ") +
                   numeroCortoPrecarga(l.factorConversion);
    return nota.left(250);
}

PrecargaRevisionController::PrecargaRevisionController(PrecargaRevisionArgs a)
    : args(std::move(a))
    , abrirFormularioArticulo(formularioArticuloRevision) {
    timer_.setSingleShot(true);
    timer_.setInterval(esperaBorradorMs);
    connect(&timer_, &QTimer::timeout, this, [this] { guardarBorradorAhora_(); });
}

PrecargaRevisionController::~PrecargaRevisionController() = default;

void PrecargaRevisionController::onInit() {
    articulos = args.articulos;
    QList<Proveedor> conId;
    for (const auto& p : args.proveedores)
        if (p.idProveedor && *p.idProveedor >= 1) conId.push_back(p);
    proveedores = conId;
    if (!args.borrador) {
        QList<LineaRevisionPrecarga> ls;
        qint64 uid = 1;
        for (const auto& l : args.resultado.lineas)
            ls.push_back(LineaRevisionPrecarga::desdeLeida(uid++, l));
        lineas = ls;
        if (args.resultado.proveedorSugerido) proveedor = proveedorPorId_(args.resultado.proveedorSugerido->idProveedor);
        referenciaCtrl.ponerTexto(args.resultado.documento.folio.value_or(QString()));
        fecha = args.resultado.documento.fecha;
        registrarConIva = store.leerRegistrarConIva();
        version = version + 1;
    } else {
        const BorradorPrecargaCompra& b = *args.borrador;
        lineas = b.lineas;
        proveedor = proveedorPorId_(b.idProveedor);
        referenciaCtrl.ponerTexto(b.referencia);
        fecha = b.fecha;
        aCredito = b.aCredito && proveedor.value().has_value();
        registrarConIva = b.registrarConIva;
    }
    connect(&referenciaCtrl, &TextoEditable::textoCambiado, this, [this] { programarBorrador_(); });
    programarBorrador_();
}

void PrecargaRevisionController::onClose() {
    timer_.stop();
    if (!descartada_) guardarBorradorAhora_();
    for (auto* c : cantidadCtrls_)
        c->deleteLater();
    for (auto* c : costoCtrls_)
        c->deleteLater();
    for (auto* c : factorCtrls_)
        c->deleteLater();
    cantidadCtrls_.clear();
    costoCtrls_.clear();
    factorCtrls_.clear();
}

std::optional<Proveedor> PrecargaRevisionController::proveedorPorId_(std::optional<qint64> id) const {
    if (!id || *id < 1) return std::nullopt;
    for (const auto& p : proveedores.value())
        if (p.idProveedor == id) return p;
    return std::nullopt;
}

void PrecargaRevisionController::programarBorrador_() {
    timer_.start();
}

void PrecargaRevisionController::guardarBorradorAhora_() {
    if (descartada_) return;
    BorradorPrecargaCompra b;
    b.resultadoJson = args.resultado.json;
    b.lineas = lineas.value();
    if (const auto& p = proveedor.value()) b.idProveedor = p->idProveedor;
    b.referencia = referenciaCtrl.texto().trimmed();
    b.fecha = fecha.value();
    b.aCredito = aCredito.value();
    b.registrarConIva = registrarConIva.value();
    b.guardadoEn = ahora();
    // Sin borrador la revisión sigue en pantalla; solo se perdería al salir sin aplicarla.
    const auto guardado = intentarAhora([&] { store.guardar(b); });
    if (guardado)
        ++guardados_;
    else
        qDebug().noquote() << QStringLiteral("precarga: no se pudo guardar el borrador: ") +
                                  textoDeFallo(guardado.fallo(), QString(), TextoDeFallo::propio);
}

void PrecargaRevisionController::cambio_() {
    version = version + 1;
    programarBorrador_();
}

template <class F> void PrecargaRevisionController::editarLinea_(qint64 uid, F f) {
    QList<LineaRevisionPrecarga> ls = lineas.value();
    for (auto& l : ls) {
        if (l.uid != uid) continue;
        f(l);
        lineas = ls;
        cambio_();
        return;
    }
}

bool PrecargaRevisionController::puedeAplicar() const {
    return !lineas.value().isEmpty() && lineasRojas() == 0;
}

int PrecargaRevisionController::lineasRojas() const {
    int n = 0;
    for (const auto& l : lineas.value())
        n += l.estado() == EstadoLineaPrecarga::rojo;
    return n;
}

int PrecargaRevisionController::lineasAmarillas() const {
    int n = 0;
    for (const auto& l : lineas.value())
        n += l.estado() == EstadoLineaPrecarga::amarillo;
    return n;
}

double PrecargaRevisionController::costoInventario(const LineaRevisionPrecarga& l) const {
    return l.costoInventario(args.resultado.documento.preciosIncluyenIva, registrarConIva.value());
}

double PrecargaRevisionController::totalInventario() const {
    double s = 0;
    for (const auto& l : lineas.value())
        if (l.cantidadEsEntera()) s += double(l.cantidadInventario()) * costoInventario(l);
    return s;
}

std::optional<double> PrecargaRevisionController::diferenciaTotal() const {
    return diferenciaTotalDocumento(args.resultado.documento, lineas.value());
}

bool PrecargaRevisionController::ofrecerCrearProveedor() const {
    if (!args.puedeListarProveedores || args.resultado.proveedorSugerido) return false;
    if (args.resultado.documento.proveedorTexto.trimmed().isEmpty()) return false;
    const auto& sel = proveedor.value();
    if (!sel) return true;
    for (const auto& p : proveedoresCreados)
        if (p.idProveedor == sel->idProveedor) return false;
    return true;
}

QList<ArticuloListaItem> PrecargaRevisionController::buscarArticulos(const QString& texto) const {
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty()) return {};
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QStringList palabras = t.split(blancos, Qt::SkipEmptyParts);
    // Los textos unidos de cada artículo se arman una vez por catálogo.
    if (indiceDe_ != articulos.constData() || indice_.size() != articulos.size()) {
        indice_.clear();
        indice_.reserve(articulos.size());
        for (const auto& a : articulos)
            indice_.push_back((a.nombre + QLatin1Char(' ') + a.sku + QLatin1Char(' ') + a.skuProveedor +
                               QLatin1Char(' ') + a.descripcion.value_or(QString()))
                                  .toLower());
        indiceDe_ = articulos.constData();
    }
    QList<QStringMatcher> buscadas;
    for (const QString& p : palabras)
        buscadas.push_back(QStringMatcher(p));
    QList<ArticuloListaItem> r;
    for (qsizetype i = 0; i < articulos.size(); ++i) {
        const QString& todo = indice_[i];
        bool todas = true;
        for (const QStringMatcher& m : buscadas) {
            if (m.indexIn(todo) < 0) {
                todas = false;
                break;
            }
        }
        if (!todas) continue;
        r.push_back(articulos[i]);
        if (r.size() >= maximoBusqueda) break;
    }
    return r;
}

TextoEditable& PrecargaRevisionController::cantidadCtrl(const LineaRevisionPrecarga& l) {
    auto*& c = cantidadCtrls_[l.uid];
    if (!c) c = new TextoEditable(numeroCortoPrecarga(l.cantidadDocumento), this);
    return *c;
}

TextoEditable& PrecargaRevisionController::costoCtrl(const LineaRevisionPrecarga& l) {
    auto*& c = costoCtrls_[l.uid];
    if (!c) c = new TextoEditable(QString::number(l.costoDocumento, 'f', 2), this);
    return *c;
}

TextoEditable& PrecargaRevisionController::factorCtrl(const LineaRevisionPrecarga& l) {
    auto*& c = factorCtrls_[l.uid];
    if (!c) c = new TextoEditable(numeroCortoPrecarga(l.factorConversion), this);
    return *c;
}

void PrecargaRevisionController::cambiarCantidad(qint64 uid, const QString& texto) {
    const auto v = parsearMontoCapturado(texto);
    if (!v || *v <= 0) return;
    editarLinea_(uid, [&](LineaRevisionPrecarga& l) { l.cantidadDocumento = *v; });
}

void PrecargaRevisionController::cambiarCosto(qint64 uid, const QString& texto) {
    const auto v = parsearMontoCapturado(texto);
    if (!v || *v < 0) return;
    editarLinea_(uid, [&](LineaRevisionPrecarga& l) { l.costoDocumento = *v; });
}

void PrecargaRevisionController::cambiarFactor(qint64 uid, const QString& texto) {
    const auto v = parsearMontoCapturado(texto);
    if (!v || *v <= 0 || *v > 1'000'000) return;
    editarLinea_(uid, [&](LineaRevisionPrecarga& l) { l.factorConversion = *v; });
}

void PrecargaRevisionController::confirmarLinea(qint64 uid) {
    editarLinea_(uid, [](LineaRevisionPrecarga& l) { l.confirmadaPorUsuario = true; });
}

void PrecargaRevisionController::elegirArticulo(qint64 uid, const ArticuloListaItem& a) {
    editarLinea_(uid, [&](LineaRevisionPrecarga& l) {
        l.asignarArticulo(a.idArticulo, a.primeraImagenDisponible(), a.sku, a.nombre);
    });
}

void PrecargaRevisionController::elegirCandidato(qint64 uid, const PrecargaArticulo& c) {
    editarLinea_(uid, [&](LineaRevisionPrecarga& l) {
        l.asignarArticulo(c.idArticulo, c.imagenUrl, c.sku, c.nombreArticulo);
    });
}

QCoro::Task<> PrecargaRevisionController::crearArticulo(qint64 uid) {
    QString descripcion;
    for (const auto& l : lineas.value())
        if (l.uid == uid) descripcion = l.descripcion;
    auto formulario = abrirFormularioArticulo(descripcion);
    const std::optional<ArticuloListaItem> nuevo = co_await std::move(formulario);
    if (!nuevo) co_return;
    articulos.push_back(*nuevo);
    articulosCreados.push_back(*nuevo);
    elegirArticulo(uid, *nuevo);
}

void PrecargaRevisionController::liberarCampos_(qint64 uid) {
    if (auto* c = cantidadCtrls_.take(uid)) c->deleteLater();
    if (auto* c = costoCtrls_.take(uid)) c->deleteLater();
    if (auto* c = factorCtrls_.take(uid)) c->deleteLater();
}

void PrecargaRevisionController::eliminarLinea(qint64 uid) {
    QList<LineaRevisionPrecarga> ls = lineas.value();
    ls.removeIf([uid](const LineaRevisionPrecarga& l) { return l.uid == uid; });
    lineas = ls;
    liberarCampos_(uid);
    cambio_();
}

void PrecargaRevisionController::cambiarProveedor(const std::optional<Proveedor>& nuevo) {
    proveedor = nuevo;
    if (!nuevo) aCredito = false;
    cambio_();
}

QCoro::Task<> PrecargaRevisionController::crearProveedorDesdeDocumento(QString nombre, QString rfc) {
    const QString n = nombre.trimmed().toUpper();
    if (n.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Proveedor"), QStringLiteral("Escribe el nombre del proveedor"));
        co_return;
    }
    const std::optional<QString> rfcLimpio = RfcMexico::vacioOValido(rfc);
    if (!rfcLimpio) {
        AppSnackbar::banner(QStringLiteral("Proveedor"), QStringLiteral(u"El RFC no tiene un formato válido"));
        co_return;
    }
    creandoProveedor = true;
    Proveedor p;
    p.nombreProveedor = n;
    p.deudaProveedor = 0;
    p.eliminadoProveedor = QStringLiteral("N");
    p.rfcProveedor = *rfcLimpio;
    const QString clave =
        QStringLiteral("proveedor-precarga-") + n + QLatin1Char('-') + QString::number(Reloj::actual().ahoraMs());
    auto peticion = buscar<ApiProveedorService>().crearProveedor(p, clave);
    const auto creado = co_await intentar(peticion);
    creandoProveedor = false;
    if (!creado) {
        avisarFallo(creado, {.titulo = QStringLiteral("Proveedor"),
                             .siNo = QStringLiteral("No se pudo crear el proveedor"),
                             .texto = TextoDeFallo::usuario});
        co_return;
    }
    QList<Proveedor> ps = proveedores.value();
    ps.push_back(*creado);
    proveedores = ps;
    proveedoresCreados.push_back(*creado);
    cambiarProveedor(*creado);
    AppSnackbar::banner(QStringLiteral("Proveedor"), creado->nombreProveedor + QStringLiteral(" dado de alta"));
}

void PrecargaRevisionController::cambiarFecha(const std::optional<QDateTime>& nueva) {
    fecha = nueva;
    cambio_();
}

void PrecargaRevisionController::cambiarCredito(bool valor) {
    if (valor && !proveedor.value()) {
        AppSnackbar::banner(QStringLiteral(u"Compra a crédito"), QStringLiteral("Primero elige el proveedor"));
        return;
    }
    aCredito = valor;
    cambio_();
}

void PrecargaRevisionController::cambiarRegistrarConIva(bool valor) {
    registrarConIva = valor;
    // La elección vale para esta revisión aunque no quede recordada para la siguiente.
    const auto guardada = intentarAhora([&] { store.guardarRegistrarConIva(valor); });
    if (!guardada)
        qDebug().noquote() << QStringLiteral("precarga: no se pudo guardar la elección de IVA: ") +
                                  textoDeFallo(guardada.fallo(), QString(), TextoDeFallo::propio);
    cambio_();
}

ResultadoRevisionPrecarga PrecargaRevisionController::construirResultado() const {
    ResultadoRevisionPrecarga r;
    const bool conIva = args.resultado.documento.preciosIncluyenIva;
    for (const auto& l : lineas.value()) {
        LineaPrecargaParaIngreso p;
        p.idArticulo = l.idArticulo.value_or(0);
        p.tituloArticulo = l.tituloArticulo;
        p.skuArticulo = l.skuArticulo;
        p.imagenUrl = l.imagenUrl;
        p.cantidad = l.cantidadInventario();
        p.costoUnitario = l.costoInventario(conIva, registrarConIva.value());
        p.nota = notaConversionPrecarga(l);
        p.claveProdServ = l.claveProdServ;
        p.claveUnidad = l.claveUnidad;
        r.lineas.push_back(std::move(p));
        if (!l.codigo.trimmed().isEmpty() || !l.descripcion.trimmed().isEmpty()) {
            r.precarga.alias.push_back(AliasPrecargaLinea{l.codigo, l.descripcion, l.idArticulo.value_or(0),
                                                          l.unidadProveedor, l.factorConversion});
        }
    }
    r.precarga.folioProveedor = args.resultado.documento.folio;
    r.precarga.uuidCfdi = args.resultado.documento.uuid;
    r.precarga.idsRecursoDocumento = args.resultado.idsRecursoDocumento;
    r.proveedor = proveedor.value();
    r.referencia = referenciaCtrl.texto().trimmed();
    r.fecha = fecha.value();
    r.aCredito = aCredito.value() && proveedor.value().has_value();
    r.proveedoresNuevos = proveedoresCreados;
    r.articulosNuevos = articulosCreados;
    return r;
}

void PrecargaRevisionController::aplicar() {
    if (!puedeAplicar()) {
        AppSnackbar::banner(QStringLiteral(u"Revisión"),
                            lineas.value().isEmpty()
                                ? QStringLiteral(u"No hay líneas para aplicar")
                                : QStringLiteral(u"Resuelve las líneas en rojo (artículo o cantidad con decimales) o elimínalas"));
        return;
    }
    ResultadoRevisionPrecarga r = construirResultado();
    timer_.stop();
    guardarBorradorAhora_();
    if (cerrarPagina) cerrarPagina(std::move(r));
}

QCoro::Task<> PrecargaRevisionController::descartar() {
    descartada_ = true;
    timer_.stop();
    store.limpiar();
    if (cerrarPagina) cerrarPagina(std::nullopt);
    co_return;
}

} // namespace nuvra
