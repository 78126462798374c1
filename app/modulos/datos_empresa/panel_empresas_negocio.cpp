/*
 * Builds a business's companies as clickable cards and, when allowed, a row to name and create
 * another. The constructor takes Datos by value and builds everything once: cards are marked from
 * idMostrada at that moment and do not follow it later, so a new selection needs a new panel. The
 * name field and the Crear button stay live through two QProperty pointers, which the panel does
 * not own and which must outlive it. Clicks leave through the elegir and crear callbacks.
 */
#include "modulos/datos_empresa/panel_empresas_negocio.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_logo_empresa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/texto_lineas.h"
#include "marco/reactivo.h"
#include "modulos/mercadopago_config/piezas_terminal_mp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// El círculo con las iniciales, en colores primarios si la tarjeta está elegida.
class CirculoInicialesEmpresa : public QWidget {
public:
    CirculoInicialesEmpresa(QString iniciales, bool elegida)
        : iniciales_(std::move(iniciales))
        , elegida_(elegida) {
        setObjectName(QStringLiteral("inicialesEmpresa"));
        setFixedSize(40, 40);
        setAccessibleName(iniciales_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The palette is read on each paint, so a repaint after a theme change picks up the new
        // colours.
        const auto& c = AppTheme::actual().colores;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(elegida_ ? c.primary : c.secondaryContainer);
        p.drawEllipse(rect());
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(elegida_ ? c.onPrimary : c.onSecondaryContainer);
        p.drawText(rect(), Qt::AlignCenter, iniciales_);
    }

private:
    QString iniciales_;
    bool elegida_;
};

// The initials circle is built in both cases. Without a logo URL it is the avatar itself; with one
// it is handed to AppLogoEmpresa. Both forms measure 40 by 40, so the cards line up.
QWidget* avatarEmpresa(const QString& nombreMostrado, qint64 id, const QString& urlLogo, bool elegida) {
    auto* circulo = new CirculoInicialesEmpresa(inicialesNombreEmpresa(nombreMostrado), elegida);
    if (urlLogo.isEmpty()) return circulo;
    auto* logo = new AppLogoEmpresa(int(id), urlLogo, 40, 40, circulo, AppLogoEmpresa::Ajuste::cubrir);
    logo->setObjectName(QStringLiteral("logoAvatarEmpresa"));
    logo->setFixedSize(40, 40);
    // Clips the square widget to a circle, matching the outline of the initials.
    logo->setMask(QRegion(0, 0, 40, 40, QRegion::Ellipse));
    return logo;
}

// Una tarjeta entera responde al toque.
class TarjetaEmpresa : public QFrame {
public:
    TarjetaEmpresa(const Empresa& e, bool elegida, std::function<void()> elegir)
        : elegir_(std::move(elegir)) {
        setObjectName(QStringLiteral("tarjetaEmpresa"));
        setProperty("elegida", elegida);
        setCursor(Qt::PointingHandCursor);
        const auto& c = AppTheme::actual().colores;
        // The selector depends on the object name set above. A bare QFrame rule would also reach
        // the child labels and draw the border around them.
        setStyleSheet(QStringLiteral("QFrame#tarjetaEmpresa { background: %1; border: %2px solid %3; "
                                     "border-radius: 12px; }")
                          .arg(estilos_kit::css(elegida ? c.primaryContainer : c.surface),
                               elegida ? QStringLiteral("1.4") : QStringLiteral("1"),
                               estilos_kit::css(elegida ? c.primary : c.outlineVariant)));
        // A blank name becomes "Sin nombre" before the avatar is made, so such a card shows the
        // initials SN and not the E of an empty name.
        const QString nombre =
            e.nombreEmpresa.trimmed().isEmpty() ? QStringLiteral("Sin nombre") : e.nombreEmpresa.trimmed();
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(12);
        h->addWidget(avatarEmpresa(nombre, e.idEmpresa.value_or(0), e.logoUrl.trimmed(), elegida));
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* titulo = new TextoLineas(nombre);
        titulo->setObjectName(QStringLiteral("nombreTarjetaEmpresa"));
        titulo->setLineasMaximas(1);
        QFont negrita = font();
        negrita.setBold(true);
        titulo->setEstilo(negrita, c.onSurface);
        textos->addWidget(titulo);
        auto* subtitulo = new TextoLineas(e.esEmpresaBase ? QStringLiteral(u"Empresa base · CFDI propio")
                                                          : QStringLiteral(u"Negocio · CFDI propio"));
        subtitulo->setObjectName(QStringLiteral("subtituloTarjetaEmpresa"));
        subtitulo->setLineasMaximas(1);
        QFont chica = font();
        chica.setPixelSize(12);
        subtitulo->setEstilo(chica, c.onSurfaceVariant);
        textos->addWidget(subtitulo);
        h->addLayout(textos, 1);
        h->addWidget(piezas_mp::icono(elegida ? QStringLiteral("check_circle")
                                              : QStringLiteral("radio_button_unchecked"),
                                      elegida ? c.primary : c.onSurfaceVariant, 22));
    }

protected:
    // The release must be of the left button and still inside the card, so pressing and dragging
    // out cancels the choice. An empty callback is tolerated.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && elegir_) elegir_();
    }

private:
    std::function<void()> elegir_;
};

} // namespace

QString inicialesNombreEmpresa(const QString& nombre) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // "  Casa del  Mar " splits into Casa, del and Mar and gives "CM"; "Luna" gives "L". A blank
    // name leaves no pieces.
    const QStringList piezas = nombre.trimmed().split(blancos, Qt::SkipEmptyParts);
    if (piezas.isEmpty()) return QStringLiteral("E");
    if (piezas.size() == 1) return piezas.first().left(1).toUpper();
    return (piezas.first().left(1) + piezas.last().left(1)).toUpper();
}

bool PanelEmpresasNegocio::seleccionada(const Empresa& empresa, qint64 idMostrada) {
    // A company without an id therefore counts as chosen when idMostrada is 0, its default in
    // Datos.
    return empresa.idEmpresa.value_or(0) == idMostrada;
}

PanelEmpresasNegocio::PanelEmpresasNegocio(Datos d, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("panelEmpresasNegocio"));
    const auto& c = AppTheme::actual().colores;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* negocio = piezas_mp::etiqueta(QStringLiteral("NEGOCIO"), QStringLiteral("encabezadoNegocio"),
                                        RolTexto::etiquetaMediana, c.primary);
    QFont f = negocio->font();
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    negocio->setFont(f);
    v->addWidget(negocio);
    v->addWidget(piezas_mp::etiqueta(QStringLiteral(u"Cuál estás editando"), QStringLiteral("tituloNegocio"),
                                     RolTexto::tituloMediano));
    for (const Empresa& e : d.empresas) {
        auto elegir = d.elegir;
        // Each card keeps its own copies of the company and the callback, since d is a constructor
        // parameter and is gone when a click arrives.
        v->addWidget(new TarjetaEmpresa(e, seleccionada(e, d.idMostrada), [elegir, e] {
            if (elegir) elegir(e);
        }));
    }
    // Everything below belongs to creation; a widget meant for every user has to be added before
    // this return.
    if (!d.puedeCrear) return;
    v->addSpacing(8);
    v->addWidget(piezas_mp::etiqueta(QStringLiteral("Nuevo negocio"), QStringLiteral("etiquetaNuevoNegocio"),
                                     RolTexto::etiquetaGrande));
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("txtNuevaEmpresa");
    op.pista = QStringLiteral("Nombre comercial");
    op.iconoInicio = QStringLiteral("add_business");
    QProperty<QString>* nombre = d.nombreNueva;
    op.alCambiar = [nombre](const QString& t) {
        // Both directions compare before writing, which stops the echo: typing "Sol" sets the
        // property, whose observer then finds "Sol" already in the field and leaves it alone.
        if (nombre && nombre->value() != t) *nombre = t;
    };
    auto* campo = new AppTextfieldRedondeado(op);
    if (nombre)
        observar(campo, *nombre, [campo](const QString& t) {
            if (campo->texto() != t) campo->setTexto(t);
        });
    fila->addWidget(campo, 1);
    auto* crear =
        piezas_mp::boton(QStringLiteral("Crear"), QStringLiteral("btnCrearEmpresa"), QStringLiteral("lleno"));
    crear->setMinimumSize(88, 44);
    // crear takes no argument, so the panel passes the new name on through the nombreNueva
    // property and not with the click.
    auto accion = d.crear;
    connect(crear, &QPushButton::clicked, this, [accion] {
        if (accion) accion();
    });
    if (d.ocupado) observar(crear, *d.ocupado, [crear](bool si) { crear->setEnabled(!si); });
    fila->addWidget(crear, 0, Qt::AlignTop);
    v->addLayout(fila);
}

} // namespace nuvra
