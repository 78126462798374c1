#include "modulos/dispositivos/sesiones_dispositivos_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/recarga_con_rueda.h"
#include "geovia/src/maps/origen_cliente.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/dispositivos/sesiones_dispositivos_controller.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>

namespace nuvra {

namespace {

const QString kOrigenPantallaSesiones = QStringLiteral("SesionesDispositivosPantalla");

constexpr int kRolSubtituloSesion = Qt::UserRole + 1;
constexpr int kRolIconoSesion = Qt::UserRole + 2;
constexpr int kRolEnLineaSesion = Qt::UserRole + 3;

// Márgenes de la tarjeta: el icono a la izquierda, el botón de cerrar a la derecha.
constexpr int kSeparacionSesion = 4;
constexpr int kRellenoSesion = 12;
constexpr int kIconoSesion = 28;
constexpr int kBotonSesion = 36;

class ModeloSesionesDispositivos : public ModeloLista<Json> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const Json& s, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole: return SesionesDispositivosController::titulo(s);
        case kRolSubtituloSesion: return SesionesDispositivosController::subtitulo(s);
        case kRolIconoSesion:
            return OrigenCliente::iconoUi(json::leerTexto(s, "origenCliente"));
        case kRolEnLineaSesion: return SesionesDispositivosController::enLinea(s);
        default: return {};
        }
    }
};

QFont fuenteTituloSesion(const QFont& base) {
    QFont f = base;
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont fuenteSubtituloSesion(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    return f;
}

QRect textoDeTarjetaSesion(const QRect& tarjeta) {
    return tarjeta.adjusted(kRellenoSesion + kIconoSesion + 12, kRellenoSesion, -(kRellenoSesion + kBotonSesion + 4),
                            -kRellenoSesion);
}

// La tarjeta de una sesión; el texto se parte en renglones y nunca se corta, así que la altura
// sale del ancho de la lista.
class DelegadoSesionDispositivo : public QStyledItemDelegate {
public:
    explicit DelegadoSesionDispositivo(std::function<void(int)> alCerrar)
        : alCerrar_(std::move(alCerrar)) {}
    void ponerVista(QListView* vista) { vista_ = vista; }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const int ancho = std::max(200, vista_ ? vista_->viewport()->width() : op.rect.width());
        const QRect tarjeta(0, 0, ancho, 10000);
        const QRect texto = textoDeTarjetaSesion(tarjeta);
        const QFontMetrics fmT(fuenteTituloSesion(op.font));
        const QFontMetrics fm(fuenteSubtituloSesion(op.font));
        const int altoT = fmT.boundingRect(QRect(0, 0, texto.width(), 10000), Qt::TextWordWrap,
                                           i.data(Qt::DisplayRole).toString()).height();
        const int altoS = fm.boundingRect(QRect(0, 0, texto.width(), 10000), Qt::TextWordWrap,
                                          i.data(kRolSubtituloSesion).toString()).height();
        const int alto = std::max(altoT + 4 + altoS, kBotonSesion) + 2 * kRellenoSesion + 2 * kSeparacionSesion;
        return {ancho, alto};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = op.rect.adjusted(0, kSeparacionSesion, 0, -kSeparacionSesion);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));

        const bool enLinea = i.data(kRolEnLineaSesion).toBool();
        const QColor verde = tema.oscuro ? QColor(0x81C784) : QColor(0x2E7D32);
        const QColor colorIcono = enLinea ? verde : col.onSurfaceVariant;
        iconoMaterial(i.data(kRolIconoSesion).toString(), colorIcono, kIconoSesion)
            .paint(p, QRect(tarjeta.left() + kRellenoSesion, tarjeta.top() + kRellenoSesion, kIconoSesion,
                            kIconoSesion));

        const QRect texto = textoDeTarjetaSesion(tarjeta);
        const QFont fT = fuenteTituloSesion(op.font);
        const QFont fS = fuenteSubtituloSesion(op.font);
        p->setFont(fT);
        p->setPen(col.onSurface);
        QRect usado;
        p->drawText(texto, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, i.data(Qt::DisplayRole).toString(),
                    &usado);
        p->setFont(fS);
        p->setPen(col.onSurfaceVariant);
        p->drawText(texto.adjusted(0, usado.height() + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    i.data(kRolSubtituloSesion).toString());

        const QRect boton = SesionesDispositivosPantalla::zonaCerrar(op.rect);
        iconoMaterial(QStringLiteral("logout"), col.error, 22).paint(p, boton.adjusted(7, 7, -7, -7));
        p->restore();
    }

    bool editorEvent(QEvent* evento, QAbstractItemModel*, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override {
        if (evento->type() != QEvent::MouseButtonRelease || !i.isValid()) return false;
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() != Qt::LeftButton) return false;
        if (!SesionesDispositivosPantalla::zonaCerrar(op.rect).contains(raton->position().toPoint())) return false;
        if (alCerrar_) alCerrar_(i.row());
        return true;
    }

    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& op,
                   const QModelIndex& i) override {
        if (SesionesDispositivosPantalla::zonaCerrar(op.rect).contains(evento->pos())) {
            QToolTip::showText(evento->globalPos(), QStringLiteral("Cerrar sesión"), vista);
            return true;
        }
        QToolTip::hideText();
        return QStyledItemDelegate::helpEvent(evento, vista, op, i);
    }

private:
    QListView* vista_ = nullptr;
    std::function<void(int)> alCerrar_;
};

QLabel* etiquetaSesiones(const QString& texto, const QString& nombre, const char* estilo) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    return l;
}

} // namespace

QRect SesionesDispositivosPantalla::zonaCerrar(const QRect& fila) {
    const QRect tarjeta = fila.adjusted(0, kSeparacionSesion, 0, -kSeparacionSesion);
    return {tarjeta.right() - kRellenoSesion - kBotonSesion + 4, tarjeta.center().y() - kBotonSesion / 2,
            kBotonSesion, kBotonSesion};
}

SesionesDispositivosPantalla::SesionesDispositivosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<SesionesDispositivosController>()) {
    setObjectName(QStringLiteral("sesionesDispositivosPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    QPointer<SesionesDispositivosController> pc(&c_);

    AppTituloAppbar::Opciones ob;
    auto* limpiar = new QPushButton(QStringLiteral("Limpiar inactivas"));
    limpiar->setObjectName(QStringLiteral("limpiarInactivas"));
    limpiar->setProperty("tipo", QStringLiteral("texto"));
    connect(limpiar, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cerrarSesionesInactivas(), kOrigenPantallaSesiones);
    });
    auto* actualizar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("actualizarSesiones"));
    connect(actualizar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargarSesiones(), kOrigenPantallaSesiones);
    });
    ob.acciones = {limpiar, actualizar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Dispositivos y sesiones"), ob, this));

    auto* cuerpo = new QStackedWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoSesiones"));
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    cuerpo->addWidget(girando);

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(etiquetaSesiones(
        QStringLiteral("Sesiones abiertas (token válido). Online = actividad de API en ~5 min en ese dispositivo. "
                       "Celular / Tablet / Web según dónde se inició sesión."),
        QStringLiteral("notaSesiones"), "cuerpoPequeno"));
    auto* resumen = etiquetaSesiones(QString(), QStringLiteral("resumenSesiones"), "etiquetaMediana");
    col->addWidget(resumen);

    auto* zona = new QStackedWidget;
    auto* vacio = new QLabel(QStringLiteral("Sin sesiones para mostrar"));
    vacio->setObjectName(QStringLiteral("sinSesiones"));
    vacio->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    vacio->setAlignment(Qt::AlignCenter);
    zona->addWidget(vacio);
    auto* modelo = new ModeloSesionesDispositivos(this);
    auto* delegado = new DelegadoSesionDispositivo([pc, modelo](int fila) {
        if (pc && fila >= 0 && fila < modelo->rowCount())
            lanzar(pc->cerrarSesionRemota(modelo->en(fila)), kOrigenPantallaSesiones);
    });
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaSesiones"), modelo, delegado);
    delegado->ponerVista(lista_);
    lista_->setResizeMode(QListView::Adjust);
    lista_->installEventFilter(this);
    instalarRecargaConRueda(lista_, [pc] {
        if (pc) lanzar(pc->cargarSesiones(), kOrigenPantallaSesiones);
    });
    zona->addWidget(lista_);
    col->addWidget(zona, 1);
    cuerpo->addWidget(contenido);

    observar(lista_, c_.sesiones, [modelo](const QList<Json>& s) { modelo->reemplazar(s); });
    parteReactiva(cuerpo, [pc, cuerpo, girando, contenido, zona, vacio, resumen, this] {
        if (!pc) return;
        const QList<Json> sesiones = pc->sesiones.value();
        const bool cargando = pc->cargando.value();
        cuerpo->setCurrentWidget(cargando && sesiones.isEmpty() ? girando : contenido);
        resumen->setText(SesionesDispositivosController::resumen(sesiones));
        zona->setCurrentWidget(sesiones.isEmpty() ? static_cast<QWidget*>(vacio) : lista_);
    });

    raiz->addWidget(new AppResponsivePageBody(QString(), QString(), cuerpo, 920, false), 1);
}

bool SesionesDispositivosPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0) {
        const QList<Json> sesiones = c_.sesiones.value();
        if (fila < sesiones.size()) lanzar(c_.cerrarSesionRemota(sesiones.at(fila)), kOrigenPantallaSesiones);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
