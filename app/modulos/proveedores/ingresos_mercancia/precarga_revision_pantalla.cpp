#include "modulos/proveedores/ingresos_mercancia/precarga_revision_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/boton_texto_cortado.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_pantalla.h"
#include "modulos/proveedores/ingresos_mercancia/piezas_ingreso.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

const QString kOrigenRevisionPantalla = QStringLiteral("PrecargaRevisionPantalla");


QColor colorEstadoRevision(EstadoLineaPrecarga e) {
    switch (e) {
    case EstadoLineaPrecarga::rojo:
        return kRojoPrecarga;
    case EstadoLineaPrecarga::amarillo:
        return kAmbarPrecarga;
    case EstadoLineaPrecarga::verde:
        break;
    }
    return kVerdePrecarga;
}

QColor conAlfaRevision(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Un aviso de la página: icono y mensaje en el color, sobre el color al 8 %.
QFrame* avisoRevision(const QString& mensaje, const QColor& color, const QString& icono, const QString& nombre,
              QPushButton* accion = nullptr) {
    auto* f = new QFrame;
    f->setObjectName(nombre);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                         .arg(nombre, conAlfaRevision(color, 0.08).name(QColor::HexArgb), conAlfaRevision(color, 0.40).name(QColor::HexArgb)));
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(10, 8, 10, 8);
    auto* i = new QLabel;
    i->setPixmap(iconoMaterial(icono, color, 18).pixmap(18, 18));
    h->addWidget(i, 0, Qt::AlignTop);
    auto* t = piezas_almacen::etiqueta(mensaje, nombre + QStringLiteral("Texto"), "cuerpoPequeno");
    t->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; border: none; }").arg(color.name()));
    h->addWidget(t, 1);
    if (accion) h->addWidget(accion, 0, Qt::AlignVCenter);
    return f;
}

QFrame* tarjetaRevision(const QString& nombre, QVBoxLayout** v) {
    auto* f = piezas_almacen::tarjeta(nombre);
    *v = new QVBoxLayout(f);
    (*v)->setContentsMargins(12, 12, 12, 12);
    (*v)->setSpacing(6);
    return f;
}

QString primeraPalabraRevision(const QString& texto) {
    return texto.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
}

// "Buscar artículo" sobre el catálogo de la captura.
QCoro::Task<std::optional<ArticuloListaItem>> buscarArticuloDialogo(QPointer<PrecargaRevisionController> c,
                                                                    QString descripcion) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana || !c) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 480);
    d->setObjectName(QStringLiteral("dialogoBuscarArticuloPrecarga"));
    d->setMinimumHeight(420);
    QPointer<DialogoTarjeta> dp = d;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral(u"Buscar artículo"), QStringLiteral("tituloBuscarArticulo"), "titularPequeno"));
    auto* desc = piezas_almacen::etiqueta(descripcion, QStringLiteral("descripcionBuscarArticulo"), "cuerpoPequeno");
    desc->setStyleSheet(QStringLiteral("QLabel { font-style: italic; }"));
    v->addWidget(desc);
    auto* campo = new QLineEdit(primeraPalabraRevision(descripcion));
    campo->setObjectName(QStringLiteral("campoBuscarArticulo"));
    campo->setPlaceholderText(QStringLiteral("Nombre, SKU o SKU proveedor"));
    campo->addAction(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 18),
                     QLineEdit::LeadingPosition);
    v->addWidget(campo);
    auto* resultados = new QWidget;
    auto* vr = new QVBoxLayout(resultados);
    vr->setContentsMargins(0, 0, 0, 0);
    vr->setSpacing(2);
    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(resultados);
    desplazable->setMinimumHeight(240);
    v->addWidget(desplazable, 1);
    const auto rehacer = [c, vr, dp](const QString& texto) {
        piezas_almacen::vaciar(vr);
        if (!c) return;
        const auto encontrados = c->buscarArticulos(texto);
        if (encontrados.isEmpty()) {
            vr->addWidget(piezas_almacen::etiqueta(QStringLiteral("Sin resultados"), QStringLiteral("sinResultadosBuscar"), "cuerpoMediano"));
        }
        for (const auto& a : encontrados) {
            auto* fila = new RenglonTocableIngreso(QStringLiteral("resultadoBuscarArticulo"));
            auto* fv = new QVBoxLayout(fila);
            fv->setContentsMargins(8, 4, 8, 4);
            fv->setSpacing(0);
            auto* n = piezas_almacen::etiqueta(a.nombre, QStringLiteral("nombreResultado"), "tituloPequeno");
            n->setMaximumHeight(n->fontMetrics().lineSpacing() * 2 + 2);
            fv->addWidget(n);
            fv->addWidget(piezas_almacen::etiqueta(QStringLiteral("SKU ") + a.sku, QStringLiteral("skuResultado"), "cuerpoPequeno"));
            fila->listo();
            QObject::connect(fila, &QPushButton::clicked, fila, [dp, a] {
                if (dp) dp->cerrarCon(a);
            });
            vr->addWidget(fila);
        }
        vr->addStretch(1);
    };
    QObject::connect(campo, &QLineEdit::textChanged, w, rehacer);
    rehacer(campo->text());
    auto* cerrar = piezas_almacen::boton(QStringLiteral("Cerrar"), QStringLiteral("btnCerrarBuscar"), QStringLiteral("texto"));
    QObject::connect(cerrar, &QPushButton::clicked, w, [dp] {
        if (dp) dp->cerrarCon({});
    });
    v->addWidget(cerrar, 0, Qt::AlignRight);
    d->columna()->addWidget(w);
    campo->setFocus();
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* a = std::any_cast<ArticuloListaItem>(&r)) co_return *a;
    co_return std::nullopt;
}

struct DatosProveedorNuevo {
    QString nombre;
    QString rfc;
};

QCoro::Task<std::optional<DatosProveedorNuevo>> dialogoCrearProveedor(QString nombre, QString rfc) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoCrearProveedorPrecarga"));
    QPointer<DialogoTarjeta> dp = d;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Crear proveedor"), QStringLiteral("tituloCrearProveedor"), "titularPequeno"));
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Nombre"), QStringLiteral("etiquetaNombreProveedor"), "etiquetaMediana"));
    auto* campoNombre = new QLineEdit(nombre.toUpper());
    campoNombre->setObjectName(QStringLiteral("campoNombreProveedor"));
    v->addWidget(campoNombre);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("RFC (opcional)"), QStringLiteral("etiquetaRfcProveedor"), "etiquetaMediana"));
    auto* campoRfc = new QLineEdit(rfc);
    campoRfc->setObjectName(QStringLiteral("campoRfcProveedor"));
    v->addWidget(campoRfc);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cancelar = piezas_almacen::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelarProveedor"), QStringLiteral("texto"));
    auto* crear = piezas_almacen::boton(QStringLiteral("Crear"), QStringLiteral("btnCrearProveedor"), QStringLiteral("lleno"));
    QObject::connect(cancelar, &QPushButton::clicked, w, [dp] {
        if (dp) dp->cerrarCon({});
    });
    QObject::connect(crear, &QPushButton::clicked, w, [dp, campoNombre, campoRfc] {
        if (dp) dp->cerrarCon(DatosProveedorNuevo{campoNombre->text(), campoRfc->text()});
    });
    pie->addWidget(cancelar);
    pie->addWidget(crear);
    v->addLayout(pie);
    d->columna()->addWidget(w);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* p = std::any_cast<DatosProveedorNuevo>(&r)) co_return *p;
    co_return std::nullopt;
}

// "Ver ingreso": el detalle del ingreso ya guardado, encima de la revisión.
QCoro::Task<> verIngresoDuplicado(qint64 id) {
    DetalleIngresoMercanciaController::Opciones o;
    o.argumentos = QVariantMap{{QStringLiteral("idIngresoMercancia"), id}};
    auto& r = Registro::instancia();
    const bool propio = !r.registrado<DetalleIngresoMercanciaController>();
    if (propio) r.poner(std::make_unique<DetalleIngresoMercanciaController>(o));
    // Quita el controlador que puso al cerrarse la página, aunque otro lo haya cerrado antes.
    // a mano: el controlador es de la página y esta corrutina lo pone y lo quita
    QPointer<DetalleIngresoMercanciaController> c(&buscar<DetalleIngresoMercanciaController>());
    auto pagina = AppModalPantallaCompleta::mostrar<bool>(
        [c](PaginaModal& p) -> QWidget* {
            QPointer<PaginaModal> pp(&p);
            if (c)
                c->alSalir = [pp] {
                    if (pp) pp->cerrarCon({});
                };
            return new DetalleIngresoMercanciaPantalla;
        },
        QStringLiteral("Detalle de ingreso"));
    co_await std::move(pagina);
    if (c) c->alSalir = {};
    if (propio) r.quitar<DetalleIngresoMercanciaController>(QString(), true);
}

// Las acciones de la revisión que esperan un diálogo, ligadas a su controlador: cerrado
// mientras se contesta, no cambian nada.
QCoro::Task<> crearProveedorDeDocumento(PrecargaRevisionController& c, QString nombre, QString rfc) {
    auto dialogo = dialogoCrearProveedor(nombre, rfc);
    const auto datos = co_await std::move(dialogo);
    if (!datos) co_return;
    auto tarea = c.crearProveedorDesdeDocumento(datos->nombre, datos->rfc);
    co_await std::move(tarea);
}

QCoro::Task<> elegirFechaRevision(PrecargaRevisionController& c, QWidget* boton) {
    const QDate hoy = ahora().date();
    const QDate inicial = c.fecha.value() ? c.fecha.value()->date() : hoy;
    auto pregunta =
        pedirDiaCalendario(boton, QDate(2000, 1, 1), hoy.addDays(1), inicial, QStringLiteral("calendarioRevision"));
    const auto dia = co_await std::move(pregunta);
    if (dia) c.cambiarFecha(QDateTime(*dia, QTime(0, 0)));
}

QCoro::Task<> buscarArticuloDeLinea(PrecargaRevisionController& c, qint64 uid, QString descripcion) {
    auto dialogo = buscarArticuloDialogo(&c, descripcion);
    const auto a = co_await std::move(dialogo);
    if (a) c.elegirArticulo(uid, *a);
}

QCoro::Task<> descartarPrecarga(PrecargaRevisionController& c) {
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral(u"Se borra lo que llevas revisado. El formulario de ingreso no cambia."),
        QStringLiteral("Descartar"), QStringLiteral("Descartar precarga"), ConfirmacionDialogo::opcionesDestructivas());
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto descarte = c.descartar();
    co_await std::move(descarte);
}

} // namespace


// --- Las líneas en lista: pintadas, y la tarjeta viva solo en la línea actual ---

class ModeloLineasRevision : public ModeloLista<LineaRevisionPrecarga> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const LineaRevisionPrecarga& l, int rol) const override {
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return l.descripcion;
        if (rol == Qt::UserRole) return l.uid;
        return {};
    }
};

namespace {

constexpr int kAireRevision = 10;

// Lo que la tarjeta pintada muestra como botones, en orden.
QStringList accionesPintadas(const LineaRevisionPrecarga& l) {
    QStringList a;
    for (const auto& cand : l.candidatos)
        if (!l.idArticulo || cand.idArticulo != *l.idArticulo) a << cand.nombreArticulo;
    a << (l.tieneArticulo() ? QStringLiteral("Cambiar") : QStringLiteral(u"Buscar artículo"));
    a << QStringLiteral(u"Crear artículo");
    if (l.tieneArticulo() && l.estado() == EstadoLineaPrecarga::amarillo) a << QStringLiteral("Es correcto");
    return a;
}

struct GeometriaRevision {
    QRect tarjeta, chip, documento, quitar, miniatura, articulo, conversion;
    QList<QRect> acciones;
    QList<QRect> campos;
    int altoEtiqueta = 0;
};

QFont fuenteRevision(RolTexto rol, bool italica = false, bool negrita = false) {
    QFont f = AppTheme::actual().fuente(rol);
    f.setItalic(italica);
    if (negrita) f.setBold(true);
    return f;
}

QString textoChipRevision(const LineaRevisionPrecarga& l) {
    const auto e = l.estado();
    if (e == EstadoLineaPrecarga::rojo)
        return l.tieneArticulo() ? QStringLiteral("Cantidad con decimales") : QStringLiteral(u"Sin artículo");
    return e == EstadoLineaPrecarga::amarillo ? QStringLiteral("Revisar") : QStringLiteral("Seguro");
}

QString textoDocumentoRevision(const LineaRevisionPrecarga& l) {
    QStringList doc;
    if (!l.codigo.isEmpty()) doc << l.codigo;
    doc << l.descripcion;
    return doc.join(QStringLiteral(u" · "));
}

QString textoArticuloRevision(const LineaRevisionPrecarga& l) {
    if (!l.tieneArticulo()) return QStringLiteral(u"Elige o crea el artículo de tu catálogo");
    QString t = l.tituloArticulo;
    if (!l.skuArticulo.isEmpty()) t += QStringLiteral("  (SKU ") + l.skuArticulo + QLatin1Char(')');
    return t;
}

GeometriaRevision medirRevision(const QRect& fila, const LineaRevisionPrecarga& l, const PrecargaRevisionController& c) {
    GeometriaRevision g;
    g.tarjeta = fila.adjusted(0, 0, 0, -kAireRevision);
    const QRect dentro = g.tarjeta.adjusted(12, 10, -12, -10);
    const QFontMetrics fChip(fuenteRevision(RolTexto::etiquetaPequena));
    const QFontMetrics fDoc(fuenteRevision(RolTexto::cuerpoPequeno, true));
    const QFontMetrics fArt(fuenteRevision(RolTexto::tituloPequeno, false, true));
    const QFontMetrics fBoton(fuenteRevision(RolTexto::etiquetaGrande));
    const QFontMetrics fTexto(fuenteRevision(RolTexto::cuerpoPequeno));
    int y = dentro.top();
    g.chip = QRect(dentro.left(), y, fChip.horizontalAdvance(textoChipRevision(l)) + 16, fChip.height() + 4);
    g.quitar = QRect(dentro.right() - 31, y, 32, 32);
    const int anchoDoc = std::max(40, g.quitar.left() - 8 - (g.chip.right() + 8));
    const int altoDoc = std::min(fDoc.lineSpacing() * 2,
                                 fDoc.boundingRect(0, 0, anchoDoc, 1000, Qt::TextWordWrap, textoDocumentoRevision(l)).height());
    g.documento = QRect(g.chip.right() + 8, y, anchoDoc, std::max(altoDoc, fDoc.lineSpacing()));
    y += std::max({32, g.documento.height(), g.chip.height()}) + 6;
    g.miniatura = QRect(dentro.left(), y, 40, 40);
    const int anchoArt = dentro.right() - (g.miniatura.right() + 8);
    const int altoArt = fArt.boundingRect(0, 0, anchoArt, 1000, Qt::TextWordWrap, textoArticuloRevision(l)).height();
    g.articulo = QRect(g.miniatura.right() + 8, y, anchoArt, std::max(40, altoArt));
    y += g.articulo.height() + 6;
    int x = dentro.left();
    for (const QString& a : accionesPintadas(l)) {
        const int w = std::min(dentro.width(), std::min(260, fBoton.horizontalAdvance(a) + 44));
        if (x > dentro.left() && x + w > dentro.right() + 1) {
            x = dentro.left();
            y += 32 + 6;
        }
        g.acciones << QRect(x, y, w, 32);
        x += w + 6;
    }
    y += 32 + 6;
    g.altoEtiqueta = QFontMetrics(fuenteRevision(RolTexto::etiquetaPequena)).height();
    const int anchoCampo = (dentro.width() - 16) / 3;
    for (int i = 0; i < 3; ++i)
        g.campos << QRect(dentro.left() + i * (anchoCampo + 8), y + g.altoEtiqueta + 2, anchoCampo, 40);
    y += g.altoEtiqueta + 2 + 40 + 6;
    const QString conv = textoConversionPrecarga(c, l);
    g.conversion = QRect(dentro.left(), y, dentro.width(),
                         fTexto.boundingRect(0, 0, dentro.width(), 1000, Qt::TextWordWrap, conv).height());
    g.tarjeta.setBottom(g.conversion.bottom() + 10);
    return g;
}

} // namespace

class DelegadoLineaRevision : public QStyledItemDelegate {
public:
    DelegadoLineaRevision(PrecargaRevisionController& c, VistaLineasRevision* vista)
        : QStyledItemDelegate(vista)
        , c_(&c)
        , vista_(vista) {}

    std::function<QWidget*(const LineaRevisionPrecarga&, QWidget*)> crearTarjeta;

    const LineaRevisionPrecarga* linea(const QModelIndex& i) const {
        auto* m = vista_ ? vista_->modelo() : nullptr;
        if (!m || !i.isValid() || i.row() >= m->rowCount()) return nullptr;
        return &m->en(i.row());
    }

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto* l = linea(i);
        if (!l || !c_) return {};
        const int ancho = vista_ ? vista_->viewport()->width() : o.rect.width();
        if (QWidget* e = vista_ ? vista_->indexWidget(i) : nullptr) {
            const int alto = e->hasHeightForWidth() ? e->heightForWidth(ancho) : e->sizeHint().height();
            return {ancho, alto + kAireRevision};
        }
        return {ancho, medirRevision(QRect(0, 0, ancho, 1000), *l, *c_).tarjeta.bottom() + 1 + kAireRevision};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto* l = linea(i);
        if (!l || !c_ || (vista_ && vista_->indexWidget(i))) return;
        const auto& col = AppTheme::actual().colores;
        const QColor color = colorEstadoRevision(l->estado());
        const GeometriaRevision g = medirRevision(o.rect, *l, *c_);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath tarjeta;
        tarjeta.addRoundedRect(QRectF(g.tarjeta).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p->fillPath(tarjeta, col.surface);
        p->setPen(QPen(conAlfaRevision(color, 0.6), o.state.testFlag(QStyle::State_HasFocus) ? 2 : 1));
        p->drawPath(tarjeta);
        QPainterPath chip;
        chip.addRoundedRect(QRectF(g.chip), 8, 8);
        p->fillPath(chip, color);
        p->setPen(Qt::white);
        p->setFont(fuenteRevision(RolTexto::etiquetaPequena));
        p->drawText(g.chip, Qt::AlignCenter, textoChipRevision(*l));
        p->setFont(fuenteRevision(RolTexto::cuerpoPequeno, true));
        p->setPen(col.onSurfaceVariant);
        p->drawText(g.documento, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, textoDocumentoRevision(*l));
        iconoMaterial(QStringLiteral("close"), col.onSurfaceVariant, 20).paint(p, g.quitar.adjusted(6, 6, -6, -6));
        const qreal dpr = vista_ ? vista_->devicePixelRatioF() : 1.0;
        QPointer<QWidget> vp = vista_ ? vista_->viewport() : nullptr;
        p->drawPixmap(g.miniatura.topLeft(),
                      miniaturaIngreso(l->imagenUrl.value_or(QString()), 40, dpr, vista_,
                                       [vp] {
                                           if (vp) vp->update();
                                       },
                                       QStringLiteral("inventory_2"), 6));
        p->setFont(fuenteRevision(RolTexto::tituloPequeno, false, true));
        p->setPen(l->tieneArticulo() ? col.onSurface : kRojoPrecarga);
        p->drawText(g.articulo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, textoArticuloRevision(*l));
        p->setFont(fuenteRevision(RolTexto::etiquetaGrande));
        const QStringList acciones = accionesPintadas(*l);
        for (int k = 0; k < acciones.size() && k < g.acciones.size(); ++k) {
            QPainterPath b;
            b.addRoundedRect(QRectF(g.acciones[k]).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
            p->setPen(QPen(col.outline, 1));
            p->drawPath(b);
            p->setPen(col.primary);
            p->drawText(g.acciones[k].adjusted(12, 0, -12, 0), Qt::AlignCenter,
                        QFontMetrics(p->font()).elidedText(acciones[k], Qt::ElideRight, g.acciones[k].width() - 24));
        }
        const QStringList etiquetas{l->unidad.isEmpty() ? QStringLiteral("Cantidad")
                                                        : QStringLiteral("Cantidad (") + l->unidad + QLatin1Char(')'),
                                    QStringLiteral("Piezas por unidad"), QStringLiteral("Precio doc.")};
        const QStringList valores{c_->cantidadCtrl(*l).texto(), c_->factorCtrl(*l).texto(), c_->costoCtrl(*l).texto()};
        for (int k = 0; k < 3; ++k) {
            const QRect& campo = g.campos[k];
            p->setFont(fuenteRevision(RolTexto::etiquetaPequena));
            p->setPen(col.onSurfaceVariant);
            p->drawText(QRect(campo.left(), campo.top() - g.altoEtiqueta - 2, campo.width(), g.altoEtiqueta),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(p->font()).elidedText(etiquetas[k], Qt::ElideRight, campo.width()));
            QPainterPath caja;
            caja.addRoundedRect(QRectF(campo).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p->setPen(QPen(col.outline, 1));
            p->drawPath(caja);
            p->setFont(fuenteRevision(RolTexto::cuerpoMediano));
            p->setPen(col.onSurface);
            p->drawText(campo.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, valores[k]);
        }
        QFont fc = fuenteRevision(RolTexto::cuerpoPequeno);
        if (!l->cantidadEsEntera()) fc.setWeight(QFont::DemiBold);
        p->setFont(fc);
        p->setPen(l->cantidadEsEntera() ? col.onSurface : kRojoPrecarga);
        p->drawText(g.conversion, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, textoConversionPrecarga(*c_, *l));
        p->restore();
    }

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& i) const override {
        const auto* l = linea(i);
        return l && crearTarjeta ? crearTarjeta(*l, padre) : nullptr;
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o, const QModelIndex&) const override {
        editor->setGeometry(o.rect.adjusted(0, 0, 0, -kAireRevision));
    }
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void avisarCambioDeAlto(const QModelIndex& i) { Q_EMIT sizeHintChanged(i); }

private:
    QPointer<PrecargaRevisionController> c_;
    QPointer<VistaLineasRevision> vista_;
};

VistaLineasRevision::VistaLineasRevision(PrecargaRevisionController& c, QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("listaLineasRevision"));
    modelo_ = new ModeloLineasRevision(this);
    setModel(modelo_);
    delegado_ = new DelegadoLineaRevision(c, this);
    setItemDelegate(delegado_);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

void VistaLineasRevision::ponerTarjeta(std::function<QWidget*(const LineaRevisionPrecarga&, QWidget*)> crear) {
    delegado_->crearTarjeta = std::move(crear);
}

void VistaLineasRevision::recargar(const QList<LineaRevisionPrecarga>& lineas) {
    const QModelIndex actual = currentIndex();
    const qint64 uid = actual.isValid() ? actual.data(Qt::UserRole).toLongLong() : -1;
    modelo_->reemplazar(lineas);
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas[i].uid == uid) setCurrentIndex(modelo_->index(i));
    updateGeometry();
}

QSize VistaLineasRevision::sizeHint() const {
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    int alto = 0;
    for (int i = 0; i < modelo_->rowCount(); ++i)
        alto += delegado_->sizeHint(o, modelo_->index(i)).height();
    return {QListView::sizeHint().width(), alto};
}

void VistaLineasRevision::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QListView::currentChanged(actual, anterior);
    if (anterior.isValid() && isPersistentEditorOpen(anterior)) {
        closePersistentEditor(anterior);
        delegado_->avisarCambioDeAlto(anterior);
    }
    if (actual.isValid()) {
        openPersistentEditor(actual);
        delegado_->avisarCambioDeAlto(actual);
    }
    updateGeometry();
}

void VistaLineasRevision::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    scheduleDelayedItemsLayout();
    updateGeometry();
}

QString fechaCortaPrecarga(const std::optional<QDateTime>& fecha) {
    if (!fecha || !fecha->isValid()) return QStringLiteral("Sin fecha");
    return fecha->toString(QStringLiteral("dd/MM/yyyy"));
}

QString textoConversionPrecarga(const PrecargaRevisionController& c, const LineaRevisionPrecarga& l) {
    const auto corto = [](double v) {
        return v == std::trunc(v) ? QString::number(qint64(v)) : QString::number(v, 'f', 2);
    };
    if (!l.cantidadEsEntera()) {
        return QStringLiteral("Quedan ") + QString::number(l.cantidadDocumento * l.factorConversion, 'f', 2) +
               QStringLiteral(u" piezas: el inventario solo acepta enteros. Ajusta la cantidad o usa una unidad más "
                              u"chica (ej. factor 100 para metros → centímetros).");
    }
    const double costo = c.costoInventario(l);
    const qint64 piezas = l.cantidadInventario();
    QString t;
    if (l.factorConversion != 1.0)
        t = corto(l.cantidadDocumento) + QStringLiteral(u" × ") + corto(l.factorConversion) + QStringLiteral(" = ");
    t += QString::number(piezas) + QStringLiteral(" pzas") + QStringLiteral(u" · costo por pieza ") +
         formatoMoneda(costo) + QStringLiteral(u" · total ") + formatoMoneda(costo * double(piezas));
    return t;
}

PrecargaRevisionPantalla::PrecargaRevisionPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<PrecargaRevisionController>()) {
    setObjectName(QStringLiteral("precargaRevisionPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableRevision"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* columna = new QWidget;
    lista_ = new QVBoxLayout(columna);
    lista_->setContentsMargins(16, 16, 16, 16);
    lista_->setSpacing(10);
    desplazable->setWidget(columna);
    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Revisa antes de aplicar"),
                        QStringLiteral(u"Corrige lo que no coincida. Al aplicar, las líneas pasan al formulario de "
                                       u"ingreso y ahí guardas como siempre."),
                        desplazable, 920, true),
                    1);
    auto* barra = new QFrame;
    barra->setObjectName(QStringLiteral("barraRevision"));
    barra->setProperty("tarjeta", true);
    auto* hb = new QHBoxLayout(barra);
    hb->setContentsMargins(16, 10, 16, 10);
    auto* textos = new QVBoxLayout;
    total_ = piezas_almacen::etiqueta({}, QStringLiteral("totalRevision"), "tituloMediano");
    total_->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    estado_ = piezas_almacen::etiqueta({}, QStringLiteral("estadoRevision"), "cuerpoPequeno");
    textos->addWidget(total_);
    textos->addWidget(estado_);
    hb->addLayout(textos, 1);
    aplicar_ = piezas_almacen::boton(QStringLiteral("Aplicar al ingreso"), QStringLiteral("btnAplicarPrecarga"), QStringLiteral("lleno"));
    QPointer<PrecargaRevisionController> c = c_;
    connect(aplicar_, &QPushButton::clicked, this, [c] {
        if (c) c->aplicar();
    });
    hb->addWidget(aplicar_);
    raiz->addWidget(barra);
    parteReactiva(this, [this] {
        if (!c_) return;
        (void)c_->version.value();
        (void)c_->lineas.value();
        (void)c_->proveedores.value();
        (void)c_->proveedor.value();
        (void)c_->creandoProveedor.value();
        (void)c_->aCredito.value();
        (void)c_->registrarConIva.value();
        (void)c_->fecha.value();
        // Teclear un número solo rehace los textos: el campo no pierde el foco.
        const QString firma = firma_();
        if (firma == firmaConstruida_) {
            actualizarNumeros_();
            return;
        }
        firmaConstruida_ = firma;
        construir_();
    });
}

QString PrecargaRevisionPantalla::firma_() const {
    QStringList partes;
    for (const auto& l : c_->lineas.value())
        partes << QString::number(l.uid) + QLatin1Char(':') + QString::number(int(l.estado())) + QLatin1Char(':') +
                      QString::number(l.idArticulo.value_or(0));
    QStringList ps;
    for (const auto& p : c_->proveedores.value())
        ps << QString::number(p.idProveedor.value_or(0));
    const auto sel = c_->proveedor.value();
    partes << ps.join(QLatin1Char(',')) << QString::number(sel ? sel->idProveedor.value_or(0) : -1)
           << QString::number(c_->creandoProveedor.value()) << QString::number(c_->aCredito.value())
           << QString::number(c_->registrarConIva.value()) << fechaCortaPrecarga(c_->fecha.value())
           << QString::number(c_->diferenciaTotal().has_value());
    return partes.join(QLatin1Char('|'));
}

void PrecargaRevisionPantalla::actualizarNumeros_() {
    QWidget* columna = lista_->parentWidget();
    for (const auto& l : c_->lineas.value()) {
        auto* card = columna->findChild<QWidget*>(QStringLiteral("precarga-") + QString::number(l.uid));
        if (!card) continue;
        if (auto* conv = card->findChild<QLabel*>(QStringLiteral("conversionLinea")))
            conv->setText(textoConversionPrecarga(*c_, l));
    }
    if (auto* vista = columna->findChild<VistaLineasRevision*>()) vista->viewport()->update();
    if (auto* t = columna->findChild<QLabel*>(QStringLiteral("avisoTotalRevisionTexto"))) {
        if (const auto d = c_->diferenciaTotal()) t->setText(textoDiferencia_(*d));
    }
    pie_();
}

QString PrecargaRevisionPantalla::textoDiferencia_(double d) {
    return QStringLiteral("La suma de los productos no cuadra con el total del documento (diferencia ") +
           formatoMoneda(d) + QStringLiteral(u"). Revisa cantidades y precios, o si falta algún renglón.");
}

void PrecargaRevisionPantalla::construir_() {
    // La línea actual y el campo que se tecleaba siguen igual tras rehacer la página (un
    // número que vuelve roja la línea la rehace).
    std::optional<qint64> uidActual;
    QString campoConFoco;
    int cursor = -1;
    if (auto* anterior = lista_->parentWidget()->findChild<VistaLineasRevision*>()) {
        if (anterior->currentIndex().isValid()) uidActual = anterior->currentIndex().data(Qt::UserRole).toLongLong();
        if (auto* foco = qobject_cast<QLineEdit*>(QApplication::focusWidget()); foco && anterior->isAncestorOf(foco)) {
            campoConFoco = foco->objectName();
            cursor = foco->cursorPosition();
        }
    }
    piezas_almacen::vaciar(lista_);
    if (!c_) return;
    lista_->addWidget(tarjetaDocumento_());
    lista_->addWidget(encabezado_());
    lista_->addWidget(opciones_());
    if (const auto d = c_->diferenciaTotal()) {
        lista_->addWidget(avisoRevision(textoDiferencia_(*d), kAmbarPrecarga, QStringLiteral("calculate"), QStringLiteral("avisoTotalRevision")));
    }
    const auto lineas = c_->lineas.value();
    lista_->addWidget(piezas_almacen::etiqueta(QStringLiteral("Productos (") + QString::number(lineas.size()) + QLatin1Char(')'),
                               QStringLiteral("tituloProductosRevision"), "tituloMediano"));
    if (lineas.isEmpty())
        lista_->addWidget(piezas_almacen::etiqueta(QStringLiteral(u"No quedan líneas. Descarta la precarga o vuelve a leer el documento."),
                                   QStringLiteral("sinLineasRevision"), "cuerpoMediano"));
    auto* vista = new VistaLineasRevision(*c_);
    QPointer<PrecargaRevisionPantalla> yo(this);
    vista->ponerTarjeta([yo](const LineaRevisionPrecarga& l, QWidget* padre) -> QWidget* {
        if (!yo) return nullptr;
        QWidget* t = yo->tarjetaLinea_(l);
        t->setParent(padre);
        return t;
    });
    vista->recargar(lineas);
    vista->setVisible(!lineas.isEmpty());
    lista_->addWidget(vista);
    lista_->addStretch(1);
    if (uidActual) {
        for (int i = 0; i < lineas.size(); ++i) {
            if (lineas[i].uid != *uidActual) continue;
            vista->setCurrentIndex(vista->model()->index(i, 0));
            if (auto* campo = vista->findChild<QLineEdit*>(campoConFoco); campo && !campoConFoco.isEmpty()) {
                campo->setFocus();
                campo->setCursorPosition(cursor);
            }
        }
    }
    pie_();
}

void PrecargaRevisionPantalla::pie_() {
    total_->setText(QStringLiteral("Total: ") + formatoMoneda(c_->totalInventario()));
    const int rojas = c_->lineasRojas(), amarillas = c_->lineasAmarillas();
    if (rojas > 0) {
        estado_->setText(QString::number(rojas) + QStringLiteral(" en rojo por resolver"));
        estado_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(AppTheme::actual().colores.error.name()));
    } else {
        estado_->setText(amarillas > 0 ? QString::number(amarillas) + QStringLiteral(" por revisar")
                                       : QStringLiteral("Todo listo"));
        estado_->setStyleSheet(QString());
    }
    aplicar_->setEnabled(c_->puedeAplicar());
}

QWidget* PrecargaRevisionPantalla::tarjetaDocumento_() {
    const ResultadoPrecargaCompra& r = c_->args.resultado;
    QVBoxLayout* v = nullptr;
    auto* t = tarjetaRevision(QStringLiteral("tarjetaDocumentoRevision"), &v);
    auto* fila = new QHBoxLayout;
    auto* chispa = new QLabel;
    chispa->setPixmap(iconoMaterial(QStringLiteral("auto_awesome"), AppTheme::actual().colores.primary, 18).pixmap(18, 18));
    fila->addWidget(chispa);
    auto* motor = piezas_almacen::etiqueta(QStringLiteral(u"Leído con ") + r.nombreMotor, QStringLiteral("motorRevision"), "tituloPequeno");
    fila->addWidget(motor, 1);
    if (r.documento.total)
        fila->addWidget(piezas_almacen::etiqueta(QStringLiteral("Total doc. ") + formatoMoneda(*r.documento.total),
                                 QStringLiteral("totalDocumentoRevision"), "cuerpoMediano", false));
    v->addLayout(fila);
    QStringList emisor;
    if (!r.documento.proveedorTexto.isEmpty()) emisor << r.documento.proveedorTexto;
    if (r.documento.rfcEmisor) emisor << QStringLiteral("RFC ") + *r.documento.rfcEmisor;
    if (!emisor.isEmpty())
        v->addWidget(piezas_almacen::etiqueta(emisor.join(QStringLiteral(u" · ")), QStringLiteral("emisorRevision"), "cuerpoPequeno"));
    const qsizetype n = r.idsRecursoDocumento.size();
    if (n >= 1)
        v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Se guardará el original (") + QString::number(n) + QLatin1Char(' ') +
                                  (n == 1 ? QStringLiteral("archivo") : QStringLiteral("archivos")) +
                                  QStringLiteral(") junto con el ingreso."),
                              QStringLiteral("originalRevision"), "cuerpoPequeno"));
    for (const QString& a : r.advertencias)
        v->addWidget(avisoRevision(a, kAmbarPrecarga, QStringLiteral("info"), QStringLiteral("advertenciaRevision")));
    const auto verIngreso = [this](qint64 id) {
        auto* b = piezas_almacen::boton(QStringLiteral("Ver ingreso"), QStringLiteral("btnVerIngreso"), QStringLiteral("texto"));
        connect(b, &QPushButton::clicked, this, [id] { lanzar(verIngresoDuplicado(id), kOrigenRevisionPantalla); });
        return b;
    };
    if (r.duplicadoPorUuid) {
        v->addWidget(avisoRevision(QStringLiteral(u"Esta factura (UUID) ya se capturó el ") +
                               fechaCortaPrecarga(r.duplicadoPorUuid->fechaIngreso) +
                               QStringLiteral(u". No se podrá guardar otra vez."),
                           kRojoPrecarga, QStringLiteral("block"), QStringLiteral("duplicadoUuidRevision"),
                           verIngreso(r.duplicadoPorUuid->idIngresoMercancia)));
    } else if (r.duplicadoPorFolio) {
        v->addWidget(avisoRevision(QStringLiteral("Ya capturaste el folio ") + r.documento.folio.value_or(QString()) +
                               QStringLiteral(" de este proveedor el ") +
                               fechaCortaPrecarga(r.duplicadoPorFolio->fechaIngreso) + QLatin1Char('.'),
                           kAmbarPrecarga, QStringLiteral("warning"), QStringLiteral("duplicadoFolioRevision"),
                           verIngreso(r.duplicadoPorFolio->idIngresoMercancia)));
    }
    return t;
}

QWidget* PrecargaRevisionPantalla::encabezado_() {
    QPointer<PrecargaRevisionController> c = c_;
    QVBoxLayout* v = nullptr;
    auto* t = tarjetaRevision(QStringLiteral("encabezadoRevision"), &v);
    if (c_->args.puedeListarProveedores) {
        v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Proveedor"), QStringLiteral("etiquetaProveedorRevision"), "etiquetaMediana"));
        auto* combo = new QComboBox;
        const auto sel = c_->proveedor.value();
        combo->setObjectName(QStringLiteral("comboProveedorRevision"));
        int elegido = -1;
        for (const auto& p : c_->proveedores.value()) {
            if (sel && sel->idProveedor == p.idProveedor) elegido = combo->count();
            combo->addItem(p.nombreProveedor, QVariant::fromValue(p.idProveedor.value_or(0)));
        }
        combo->setCurrentIndex(elegido);
        connect(combo, &QComboBox::activated, this, [c, combo](int i) {
            if (!c) return;
            const qint64 id = combo->itemData(i).toLongLong();
            for (const auto& p : c->proveedores.value())
                if (p.idProveedor == id) c->cambiarProveedor(p);
        });
        v->addWidget(combo);
        if (c_->ofrecerCrearProveedor()) {
            const auto& doc = c_->args.resultado.documento;
            // El nombre viene del documento y puede ser largo: el botón lo corta al ancho que tenga.
            auto* crear =
                piezas_almacen::prepararBoton(new BotonTextoCortado(QStringLiteral("Crear proveedor \"") +
                                                                    doc.proveedorTexto + QLatin1Char('"')),
                                              QStringLiteral("btnCrearProveedorDocumento"),
                                              QStringLiteral("texto"), QStringLiteral("person_add"));
            crear->setEnabled(!c_->creandoProveedor.value());
            const QString nombre = doc.proveedorTexto, rfc = doc.rfcEmisor.value_or(QString());
            connect(crear, &QPushButton::clicked, this, [c, nombre, rfc] {
                if (c) lanzar(crearProveedorDeDocumento(*c, nombre, rfc), kOrigenRevisionPantalla);
            });
            v->addWidget(crear, 0, Qt::AlignLeft);
        }
    }
    auto* fila = new QHBoxLayout;
    auto* ref = new QLineEdit;
    ref->setObjectName(QStringLiteral("campoReferenciaRevision"));
    ref->setPlaceholderText(QStringLiteral("Referencia / folio"));
    ref->setToolTip(QStringLiteral("Referencia / folio"));
    enlazarLinea(ref, c_->referenciaCtrl);
    fila->addWidget(ref, 1);
    auto* fecha = piezas_almacen::boton(fechaCortaPrecarga(c_->fecha.value()), QStringLiteral("btnFechaRevision"),
                        QStringLiteral("contorno"), QStringLiteral("calendar_today"));
    connect(fecha, &QPushButton::clicked, this, [c, fecha] {
        if (c) lanzar(elegirFechaRevision(*c, fecha), kOrigenRevisionPantalla);
    });
    fila->addWidget(fecha);
    v->addLayout(fila);
    return t;
}

QWidget* PrecargaRevisionPantalla::opciones_() {
    QPointer<PrecargaRevisionController> c = c_;
    QVBoxLayout* v = nullptr;
    auto* t = tarjetaRevision(QStringLiteral("opcionesRevision"), &v);
    auto* iva = new QCheckBox(QStringLiteral("Registrar costos con IVA"));
    iva->setObjectName(QStringLiteral("interruptorIvaRevision"));
    iva->setChecked(c_->registrarConIva.value());
    connect(iva, &QCheckBox::toggled, this, [c](bool v) {
        if (c) c->cambiarRegistrarConIva(v);
    });
    v->addWidget(iva);
    v->addWidget(piezas_almacen::etiqueta(c_->args.resultado.documento.preciosIncluyenIva
                              ? QStringLiteral(u"El documento trae precios con IVA. Apágalo para guardar el costo sin IVA.")
                              : QStringLiteral(u"El documento trae precios sin IVA. Enciéndelo para sumar el IVA al costo."),
                          QStringLiteral("subtituloIvaRevision"), "cuerpoPequeno"));
    if (c_->args.puedeListarProveedores) {
        auto* credito = new QCheckBox(QStringLiteral(u"Compra a crédito"));
        credito->setObjectName(QStringLiteral("interruptorCreditoRevision"));
        credito->setChecked(c_->aCredito.value());
        credito->setEnabled(c_->proveedor.value().has_value());
        connect(credito, &QCheckBox::toggled, this, [c](bool v) {
            if (c) c->cambiarCredito(v);
        });
        v->addWidget(credito);
        v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Suma el total a la deuda con el proveedor al guardar."),
                              QStringLiteral("subtituloCreditoRevision"), "cuerpoPequeno"));
    }
    return t;
}

QWidget* PrecargaRevisionPantalla::tarjetaLinea_(const LineaRevisionPrecarga& l) {
    QPointer<PrecargaRevisionController> c = c_;
    const auto& col = AppTheme::actual().colores;
    const EstadoLineaPrecarga estado = l.estado();
    const QColor color = colorEstadoRevision(estado);
    const QString nombre = QStringLiteral("precarga-") + QString::number(l.uid);
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("estadoLinea", int(estado));
    t->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 12px; background: %3; }")
                         .arg(nombre, conAlfaRevision(color, 0.6).name(QColor::HexArgb), col.surface.name()));
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(6);
    const qint64 uid = l.uid;
    // 1. Estado, lo que dice el documento y quitar.
    auto* titulo = new QHBoxLayout;
    QString chip;
    if (estado == EstadoLineaPrecarga::rojo)
        chip = l.tieneArticulo() ? QStringLiteral("Cantidad con decimales") : QStringLiteral(u"Sin artículo");
    else
        chip = estado == EstadoLineaPrecarga::amarillo ? QStringLiteral("Revisar") : QStringLiteral("Seguro");
    auto* chipEstado = piezas_almacen::etiqueta(chip, QStringLiteral("chipEstadoLinea"), "etiquetaPequena", false);
    chipEstado->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 8px; padding: 2px 8px; "
                                             "font-size: 11pt; border: none; }")
                                  .arg(color.name()));
    titulo->addWidget(chipEstado, 0, Qt::AlignTop);
    QStringList doc;
    if (!l.codigo.isEmpty()) doc << l.codigo;
    doc << l.descripcion;
    auto* palabras = piezas_almacen::etiqueta(doc.join(QStringLiteral(u" · ")), QStringLiteral("documentoLinea"), "cuerpoPequeno");
    palabras->setStyleSheet(QStringLiteral("QLabel { font-style: italic; border: none; }"));
    palabras->setMaximumHeight(palabras->fontMetrics().lineSpacing() * 2 + 2);
    titulo->addWidget(palabras, 1);
    auto* quitar = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Quitar línea"), QStringLiteral("btnQuitarLinea"));
    connect(quitar, &QToolButton::clicked, this, [c, uid] {
        if (c) c->eliminarLinea(uid);
    });
    titulo->addWidget(quitar, 0, Qt::AlignTop);
    v->addLayout(titulo);
    // 2. El artículo.
    auto* filaArticulo = new QHBoxLayout;
    auto* foto = new QLabel;
    foto->setFixedSize(40, 40);
    QPointer<QLabel> fp = foto;
    const QString url = l.imagenUrl.value_or(QString());
    const auto pintar = [fp, url] {
        if (fp) fp->setPixmap(miniaturaIngreso(url, 40, fp->devicePixelRatioF(), fp, {}, QStringLiteral("inventory_2"), 6));
    };
    foto->setPixmap(miniaturaIngreso(url, 40, foto->devicePixelRatioF(), foto, pintar, QStringLiteral("inventory_2"), 6));
    filaArticulo->addWidget(foto);
    QString textoArticulo = QStringLiteral(u"Elige o crea el artículo de tu catálogo");
    if (l.tieneArticulo()) {
        textoArticulo = l.tituloArticulo;
        if (!l.skuArticulo.isEmpty()) textoArticulo += QStringLiteral("  (SKU ") + l.skuArticulo + QLatin1Char(')');
    }
    auto* articulo = piezas_almacen::etiqueta(textoArticulo, QStringLiteral("articuloLinea"), "tituloPequeno");
    articulo->setStyleSheet(l.tieneArticulo() ? QStringLiteral("QLabel { font-weight: bold; border: none; }")
                                              : QStringLiteral("QLabel { font-weight: bold; color: %1; border: none; }")
                                                    .arg(kRojoPrecarga.name()));
    filaArticulo->addWidget(articulo, 1);
    v->addLayout(filaArticulo);
    // 3. Acciones.
    auto* acciones = new QWidget;
    auto* fa = new FilaAjustable(acciones, 6, Qt::AlignLeft);
    fa->setContentsMargins(0, 0, 0, 0);
    for (const auto& cand : l.candidatos) {
        if (l.idArticulo && cand.idArticulo == *l.idArticulo) continue;
        auto* b = piezas_almacen::boton(cand.nombreArticulo, QStringLiteral("chipCandidato"), QStringLiteral("chip"),
                        QStringLiteral("swap_horiz"));
        b->setMaximumWidth(260);
        connect(b, &QPushButton::clicked, this, [c, uid, cand] {
            if (c) c->elegirCandidato(uid, cand);
        });
        fa->addWidget(b);
    }
    auto* buscarB = piezas_almacen::boton(l.tieneArticulo() ? QStringLiteral("Cambiar") : QStringLiteral(u"Buscar artículo"),
                          QStringLiteral("btnBuscarArticuloLinea"), QStringLiteral("contorno"), QStringLiteral("search"));
    const QString descripcion = l.descripcion;
    connect(buscarB, &QPushButton::clicked, this, [c, uid, descripcion] {
        if (c) lanzar(buscarArticuloDeLinea(*c, uid, descripcion), kOrigenRevisionPantalla);
    });
    fa->addWidget(buscarB);
    auto* crear = piezas_almacen::boton(QStringLiteral(u"Crear artículo"), QStringLiteral("btnCrearArticuloLinea"),
                        QStringLiteral("contorno"), QStringLiteral("add"));
    connect(crear, &QPushButton::clicked, this, [c, uid] {
        if (c) lanzar(c->crearArticulo(uid), kOrigenRevisionPantalla);
    });
    fa->addWidget(crear);
    if (l.tieneArticulo() && estado == EstadoLineaPrecarga::amarillo) {
        auto* correcto = piezas_almacen::boton(QStringLiteral("Es correcto"), QStringLiteral("btnConfirmarLinea"),
                               QStringLiteral("contorno"), QStringLiteral("check"));
        connect(correcto, &QPushButton::clicked, this, [c, uid] {
            if (c) c->confirmarLinea(uid);
        });
        fa->addWidget(correcto);
    }
    v->addWidget(acciones);
    // 4. Números.
    auto* numeros = new QHBoxLayout;
    numeros->setSpacing(8);
    const auto campo = [&](const QString& etiquetaTexto, const QString& nombreCampo, TextoEditable& texto,
                           void (PrecargaRevisionController::*cambiar)(qint64, const QString&)) {
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(piezas_almacen::etiqueta(etiquetaTexto, nombreCampo + QStringLiteral("Etiqueta"), "etiquetaPequena"));
        auto* e = new QLineEdit;
        e->setObjectName(nombreCampo);
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        enlazarLinea(e, texto);
        // Cada tecla pasa al controlador; se redibuja al terminar para no perder el foco.
        connect(e, &QLineEdit::textEdited, this, [c, uid, cambiar](const QString& t) {
            if (c) (c.data()->*cambiar)(uid, t);
        });
        col->addWidget(e);
        numeros->addLayout(col, 1);
    };
    campo(l.unidad.isEmpty() ? QStringLiteral("Cantidad") : QStringLiteral("Cantidad (") + l.unidad + QLatin1Char(')'),
          QStringLiteral("campoCantidadRevision"), c_->cantidadCtrl(l), &PrecargaRevisionController::cambiarCantidad);
    campo(QStringLiteral("Piezas por unidad"), QStringLiteral("campoFactorRevision"), c_->factorCtrl(l),
          &PrecargaRevisionController::cambiarFactor);
    campo(QStringLiteral("Precio doc."), QStringLiteral("campoPrecioRevision"), c_->costoCtrl(l),
          &PrecargaRevisionController::cambiarCosto);
    v->addLayout(numeros);
    // 5. Conversión.
    auto* conversion = piezas_almacen::etiqueta(textoConversionPrecarga(*c_, l), QStringLiteral("conversionLinea"), "cuerpoPequeno");
    if (!l.cantidadEsEntera())
        conversion->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; border: none; }").arg(kRojoPrecarga.name()));
    v->addWidget(conversion);
    return t;
}

QCoro::Task<std::optional<ResultadoRevisionPrecarga>> abrirRevisionPrecargaPagina(PrecargaRevisionArgs args) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    auto& registro = Registro::instancia();
    // La página tiene su propio controlador mientras vive; uno que quedara de otra revisión se va.
    if (registro.registrado<PrecargaRevisionController>()) registro.quitar<PrecargaRevisionController>(QString(), true);
    auto& c = registro.poner(std::make_unique<PrecargaRevisionController>(std::move(args)));
    // Quita el controlador que puso y da el resultado de la página aunque otro lo haya cerrado antes.
    // a mano: el controlador es de la página y esta corrutina lo pone y lo quita
    QPointer<PrecargaRevisionController> cp(&c);
    auto* pagina = new PaginaModal(
        ventana, QStringLiteral("Revisar precarga"), [](PaginaModal&) -> QWidget* { return new PrecargaRevisionPantalla; },
        [cp](PaginaModal&) -> QList<QWidget*> {
            auto* descartar = new BotonIcono(QStringLiteral("delete"), QStringLiteral("Descartar precarga"),
                                             QStringLiteral("btnDescartarPrecarga"));
            QObject::connect(descartar, &QToolButton::clicked, descartar, [cp] {
                if (cp) lanzar(descartarPrecarga(*cp), kOrigenRevisionPantalla);
            });
            return {descartar};
        },
        {});
    pagina->setObjectName(QStringLiteral("paginaRevisionPrecarga"));
    if (auto* cerrar = pagina->barra()->findChild<BotonIcono*>(QStringLiteral("cerrar"))) {
        cerrar->setNombreIcono(QStringLiteral("arrow_back"));
        cerrar->setToolTip(QStringLiteral("Volver (se conserva el borrador)"));
    }
    QPointer<PaginaModal> pp(pagina);
    c.cerrarPagina = [pp](std::optional<ResultadoRevisionPrecarga> r) {
        if (!pp) return;
        if (r)
            pp->cerrarCon(std::move(*r));
        else
            pp->cerrarCon({});
    };
    const std::any r = co_await DialogoKit::abrirYEsperar(pagina);
    if (cp) registro.quitar<PrecargaRevisionController>(QString(), true);
    if (const auto* res = std::any_cast<ResultadoRevisionPrecarga>(&r)) co_return *res;
    co_return std::nullopt;
}

namespace {

// La oferta no se cierra con un toque fuera: hay que elegir.
class DialogoOfertaPrecarga : public DialogoTarjeta {
public:
    using DialogoTarjeta::DialogoTarjeta;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

} // namespace

QCoro::Task<std::optional<bool>> preguntarContinuarPrecarga(QString texto) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoOfertaPrecarga(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoPrecargaSinTerminar"));
    QPointer<DialogoTarjeta> dp = d;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Precarga sin terminar"), QStringLiteral("tituloPrecargaSinTerminar"),
                          "titularPequeno"));
    v->addWidget(piezas_almacen::etiqueta(texto, QStringLiteral("textoPrecargaSinTerminar"), "cuerpoMediano"));
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* descartar = piezas_almacen::boton(QStringLiteral("Descartar"), QStringLiteral("btnDescartarBorrador"), QStringLiteral("texto"));
    auto* continuar = piezas_almacen::boton(QStringLiteral("Continuar"), QStringLiteral("btnContinuarBorrador"), QStringLiteral("lleno"));
    QObject::connect(descartar, &QPushButton::clicked, w, [dp] {
        if (dp) dp->cerrarCon(false);
    });
    QObject::connect(continuar, &QPushButton::clicked, w, [dp] {
        if (dp) dp->cerrarCon(true);
    });
    pie->addWidget(descartar);
    pie->addWidget(continuar);
    v->addLayout(pie);
    d->columna()->addWidget(w);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* b = std::any_cast<bool>(&r)) co_return *b;
    co_return std::nullopt;
}

} // namespace nuvra
