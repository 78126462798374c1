// Los diálogos de compartir un artículo: la elección de fotos y el paso a WhatsApp.
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/articulos/services/articulo_compartir_service.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Una miniatura que se elige con un toque; la de más abajo elegida lleva "+ info".
class MiniaturaSeleccionable : public QAbstractButton {
public:
    // Starts out checked, so the selector opens with every photo chosen. The download is launched
    // here and the thumbnail can be painted before it ends, showing just its background meanwhile.
    MiniaturaSeleccionable(const QString& url, QWidget* parent) : QAbstractButton(parent), url_(url) {
        setCheckable(true);
        setChecked(true);
        setFixedSize(110, 110);
        setCursor(Qt::PointingHandCursor);
        lanzar(cargar_(), QStringLiteral("SelectorImagenesCompartir"));
    }
    // Called by the selector on every thumbnail whenever the selection changes. update() only
    // schedules a repaint, so several calls in a row can end in one paint.
    void ponerInfo(bool info) {
        info_ = info;
        update();
    }

protected:
    // Paints in layers: background, photo or failure icon, "+ info" band, border and check mark.
    // It reads the current state each time, so whoever changes foto_, fallo_ or info_ must call
    // update() afterwards.
    void paintEvent(QPaintEvent*) override {
        const auto& c = AppTheme::actual().colores;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath marco;
        // The 1.5 inset is half of the thickest border, 3 px, so a checked frame fits inside the
        // widget instead of being cut at its edge.
        marco.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
        // Clip and opacity apply only until restore(). The border is drawn after it because the
        // clip follows the same path and would hide the outer half of the line.
        p.save();
        p.setClipPath(marco);
        // An unchecked photo fades to 0.45 along with its background or failure icon; opacity
        // returns to 1.0 before the band, so its text stays readable.
        p.setOpacity(isChecked() ? 1.0 : 0.45);
        p.fillRect(rect(), c.surfaceContainerHigh);
        if (!foto_.isNull())
            p.drawImage(rect(), foto_);
        else if (fallo_)
            p.drawPixmap(QRect(31, 31, 48, 48), iconoMaterial(QStringLiteral("broken_image"), c.onSurfaceVariant, 48).pixmap(48, 48));
        p.setOpacity(1.0);
        if (info_) {
            // With a height of 110 the band covers y 86 to 110, and the clip rounds its lower
            // corners.
            const QRect banda(0, height() - 24, width(), 24);
            p.fillRect(banda, QColor(0, 0, 0, 150));
            p.setPen(Qt::white);
            QFont f = font();
            f.setPixelSize(12);
            f.setBold(true);
            p.setFont(f);
            p.drawText(banda, Qt::AlignCenter, QStringLiteral("+ info"));
        }
        p.restore();
        p.setPen(QPen(isChecked() ? c.primary : c.outlineVariant, isChecked() ? 3 : 1));
        p.drawPath(marco);
        // With a width of 110 the mark starts at x 84 and is 20 wide, which leaves 6 px on the
        // right, the same as above.
        const QRect marca(width() - 26, 6, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? c.primary : QColor(255, 255, 255, 200));
        p.drawEllipse(marca);
        if (isChecked())
            p.drawPixmap(marca.adjusted(2, 2, -2, -2), iconoMaterial(QStringLiteral("check"), c.onPrimary, 16).pixmap(16, 16));
        else {
            p.setPen(QPen(c.outline, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(marca.adjusted(1, 1, -1, -1));
        }
    }

private:
    // A failed download is logged and shown as a broken image icon, without any notice to the
    // user. The thumbnail can still be checked and shared, because the selection works with urls
    // and not with the loaded picture.
    QCoro::Task<> cargar_() {
        auto descarga = descargarImagenRemota(urlImagenArticuloPantalla(url_), QSize(110, 110));
        const auto img = co_await intentar(descarga);
        if (img) {
            foto_ = *img;
        } else {
            qDebug().noquote() << QStringLiteral("Miniatura compartir ") + url_ + QStringLiteral(": ") +
                                      textoDeFallo(img.fallo(), QString(), TextoDeFallo::propio);
            fallo_ = true;
        }
        update();
    }

    QString url_;
    QImage foto_;
    bool fallo_ = false;
    bool info_ = false;
};

// Lets the user choose which photos to share. The check state of the thumbnails is the only record
// of the selection; labels, the "+ info" band and the enabled state are derived from it in
// refrescar_(). It closes with the chosen urls, or with an empty std::any on cancel.
class SelectorImagenesCompartir : public DialogoTarjeta {
public:
    SelectorImagenesCompartir(QWidget* ventana, const QString& titulo, const QStringList& urls)
        : DialogoTarjeta(ventana, 520), urls_(urls) {
        setObjectName(QStringLiteral("selectorImagenesCompartir"));
        auto* encabezado = new QLabel(QStringLiteral("Compartir ") + titulo, tarjeta());
        encabezado->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        encabezado->setWordWrap(true);
        // Caps the title at two lines plus 8 px of slack: with a line spacing of 20 that is 48 px,
        // so a long article name can't push the photos down.
        encabezado->setMaximumHeight(encabezado->fontMetrics().lineSpacing() * 2 + 8);
        columna()->addWidget(encabezado);
        auto* ayuda = new QLabel(QStringLiteral(u"Elige las fotos. La información se agrega en la última."), tarjeta());
        ayuda->setWordWrap(true);
        columna()->addWidget(ayuda);
        auto* rejilla = new QWidget(tarjeta());
        auto* fila = new FilaAjustable(rejilla, 8, Qt::AlignLeft);
        fila->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < urls.size(); ++i) {
            auto* m = new MiniaturaSeleccionable(urls.at(i), rejilla);
            m->setObjectName(QStringLiteral("miniaturaCompartir%1").arg(i));
            // Connected after the thumbnail has checked itself in its constructor, so that first
            // change never reaches refrescar_().
            connect(m, &QAbstractButton::toggled, this, [this] { refrescar_(); });
            fila->addWidget(m);
            miniaturas_ << m;
        }
        columna()->addWidget(rejilla);
        auto* acciones = new QHBoxLayout;
        todas_ = new QPushButton(tarjeta());
        todas_->setObjectName(QStringLiteral("todasCompartir"));
        todas_->setProperty("tipo", QStringLiteral("texto"));
        acciones->addWidget(todas_);
        acciones->addStretch();
        // Cancelar y Compartir, a la derecha; en una tarjeta angosta, uno sobre otro antes que
        // más angostos que su texto.
        auto* finales = new FilaAjustable(nullptr, 8, Qt::AlignRight);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
        cancelar->setObjectName(QStringLiteral("cancelarCompartir"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        finales->addWidget(cancelar);
        compartir_ = new QPushButton(iconoMaterial(QStringLiteral("share"), AppTheme::actual().colores.onPrimary, 18),
                                     QString(), tarjeta());
        compartir_->setObjectName(QStringLiteral("confirmarCompartir"));
        compartir_->setProperty("tipo", QStringLiteral("lleno"));
        finales->addWidget(compartir_);
        // finales was created without a parent and addLayout gives it one; its buttons already
        // belong to tarjeta().
        acciones->addLayout(finales);
        columna()->addLayout(acciones);
        // Qt makes push buttons inside a QDialog auto-default, which lets Enter press them; this
        // turns that off for all three.
        for (QPushButton* b : {todas_, cancelar, compartir_})
            b->setAutoDefault(false);
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
        connect(todas_, &QPushButton::clicked, this, [this] {
            // Worked out before the loop because each setChecked that changes a thumbnail alters
            // the selection. With 2 of 3 chosen it is false, so all become checked and only the
            // third emits toggled; with 3 of 3 it is true and all are cleared.
            const bool todasElegidas = seleccion_().size() == miniaturas_.size();
            for (auto* m : miniaturas_)
                m->setChecked(!todasElegidas);
        });
        // The selection is a QSet, which has no order of its own, so urls_ goes along with it. The
        // std::any must hold exactly a QStringList: with another type the any_cast in
        // mostrarSelectorImagenesCompartir returns null and the choice would pass for a cancel.
        connect(compartir_, &QPushButton::clicked, this,
                [this] { cerrarCon(std::any(imagenesSeleccionadasEnOrden(urls_, seleccion_()))); });
        // Needed once by hand, since no toggle has fired yet and todas_ and compartir_ were
        // created without text.
        refrescar_();
    }

private:
    // Indices refer to miniaturas_ and urls_ alike, because the constructor adds one thumbnail per
    // url in the same order. Keep both lists aligned.
    QSet<int> seleccion_() const {
        QSet<int> s;
        for (int i = 0; i < miniaturas_.size(); ++i)
            if (miniaturas_[i]->isChecked()) s.insert(i);
        return s;
    }
    // The "last" photo is the one with the highest index, not the last one touched. With 4 photos
    // and 0 and 2 chosen, ultima is 2, the band goes on that one, and the buttons read "Todas" and
    // "Compartir (2)". With none chosen ultima stays at -1, which matches no index, and sharing is
    // disabled.
    void refrescar_() {
        const QSet<int> s = seleccion_();
        int ultima = -1;
        for (int i : s)
            ultima = std::max(ultima, i);
        for (int i = 0; i < miniaturas_.size(); ++i)
            miniaturas_[i]->ponerInfo(i == ultima);
        todas_->setText(s.size() == miniaturas_.size() ? QStringLiteral("Ninguna") : QStringLiteral("Todas"));
        compartir_->setText(QStringLiteral("Compartir (") + QString::number(s.size()) + QLatin1Char(')'));
        compartir_->setEnabled(!s.isEmpty());
    }

    QStringList urls_;
    QList<MiniaturaSeleccionable*> miniaturas_;
    QPushButton* todas_ = nullptr;
    QPushButton* compartir_ = nullptr;
};

// Explains the manual steps before WhatsApp opens and asks for confirmation. It closes with true
// to go on and with an empty std::any to cancel; archivos only affects the wording, as in "Las 3
// imágenes" against the singular for 1.
class DialogoWhatsAppImagenes : public DialogoTarjeta {
public:
    DialogoWhatsAppImagenes(QWidget* ventana, int archivos) : DialogoTarjeta(ventana, 460) {
        setObjectName(QStringLiteral("dialogoWhatsAppImagenes"));
        auto* encabezado = new QLabel(QStringLiteral("Compartir en WhatsApp"), tarjeta());
        encabezado->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        columna()->addWidget(encabezado);
        const QStringList textos{
            QStringLiteral(u"En Windows WhatsApp no aparece en el menú Compartir del sistema; se abre WhatsApp y usted "
                           u"adjunta las fotos."),
            archivos == 1 ? QStringLiteral(u"1. La imagen del producto está lista para adjuntar.")
                          : QStringLiteral("1. Las ") + QString::number(archivos) +
                                QStringLiteral(u" imágenes del producto están listas para adjuntar."),
            QStringLiteral(u"2. Al continuar se abrirá WhatsApp con el texto del mensaje."),
            QStringLiteral(u"3. En el chat, adjunte las imágenes con el clip 📎.")};
        for (const QString& t : textos) {
            auto* l = new QLabel(t, tarjeta());
            l->setWordWrap(true);
            columna()->addWidget(l);
        }
        auto* acciones = new QHBoxLayout;
        acciones->addStretch();
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
        cancelar->setObjectName(QStringLiteral("cancelarWhatsAppImagenes"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        auto* abrir = new QPushButton(QStringLiteral("Abrir WhatsApp"), tarjeta());
        abrir->setObjectName(QStringLiteral("abrirWhatsAppImagenes"));
        abrir->setProperty("tipo", QStringLiteral("lleno"));
        for (QPushButton* b : {cancelar, abrir}) {
            b->setAutoDefault(false);
            acciones->addWidget(b);
        }
        columna()->addLayout(acciones);
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
        connect(abrir, &QPushButton::clicked, this, [this] { cerrarCon(std::any(true)); });
    }
};

} // namespace

// Returns nullopt both on cancel and when there is no window to show the dialog on, so callers
// can't tell them apart. The parameters are taken by value so that they live in the coroutine
// while it is suspended.
QCoro::Task<std::optional<QStringList>> mostrarSelectorImagenesCompartir(QString titulo, QStringList urls) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(new SelectorImagenesCompartir(ventana, titulo, urls));
    // The pointer form of any_cast gives null for an empty result instead of throwing. It points
    // inside r, so the list is copied out before r goes away.
    if (const auto* lista = std::any_cast<QStringList>(&r)) co_return *lista;
    co_return std::nullopt;
}

// If confirmarWhatsApp is set, it decides in place of the dialog and no window is needed. Without
// it and without a window, abrir stays false and nothing opens. Only the number of archivos is
// used here; the text is what goes on to abrirWhatsApp_.
QCoro::Task<> ArticuloCompartirService::compartirWhatsAppConImagenes_(QList<ArchivoCompartir> archivos,
                                                                      QString mensaje) {
    bool abrir = false;
    if (confirmarWhatsApp) {
        abrir = co_await confirmarWhatsApp(int(archivos.size()));
    } else if (QWidget* ventana = ventanaParaOverlay()) {
        const std::any r = co_await DialogoKit::abrirYEsperar(new DialogoWhatsAppImagenes(ventana, int(archivos.size())));
        // Having any value counts as a yes; the content isn't read. If the dialog ever closed with
        // std::any(false), this would still open WhatsApp.
        abrir = r.has_value();
    }
    if (abrir) {
        auto tarea = abrirWhatsApp_(std::move(mensaje));
        co_await std::move(tarea);
    }
}

} // namespace nuvra
