/*
 * Keeps one optional position, its descriptive text and the "lat, lng" box in agreement. Typed
 * text goes through leerCoordenadas, a valid result replaces the position and is passed to the
 * owner's callback, and redibujar_ then derives the legend and the "Quitar" button from that
 * state. Code that changes posicion_ or texto_ must call redibujar_ afterwards.
 */
#include "modulos/crm/widgets/mapa_pin_ubicacion_campo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

// The last two initialisers read op_ because opciones has already been moved from, so op_ must be
// declared before them in the class.
MapaPinUbicacionCampo::MapaPinUbicacionCampo(Opciones opciones, QWidget* parent)
    : QWidget(parent)
    , op_(std::move(opciones))
    , posicion_(op_.posicion)
    , texto_(op_.texto) {
    setObjectName(QStringLiteral("mapaPinUbicacion"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    if (op_.mostrarTituloYNota) {
        auto* titulo = new QLabel(op_.tituloMapa);
        titulo->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
        titulo->setWordWrap(true);
        col->addWidget(titulo);
        if (!op_.nota.isEmpty()) {
            auto* nota = new QLabel(op_.nota);
            nota->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
            nota->setWordWrap(true);
            col->addWidget(nota);
        }
    }
    leyenda_ = new QLabel;
    leyenda_->setObjectName(QStringLiteral("leyendaUbicacion"));
    leyenda_->setWordWrap(true);
    col->addWidget(leyenda_);
    auto* fila = new QHBoxLayout;
    coordenadas_ = new QLineEdit;
    coordenadas_->setObjectName(QStringLiteral("coordenadasUbicacion"));
    coordenadas_->setPlaceholderText(QStringLiteral("lat, lng"));
    fila->addWidget(coordenadas_, 1);
    quitar_ = new QPushButton(QStringLiteral("Quitar"));
    quitar_->setObjectName(QStringLiteral("quitarUbicacion"));
    quitar_->setProperty("tipo", QStringLiteral("texto"));
    fila->addWidget(quitar_);
    col->addLayout(fila);
    connect(coordenadas_, &QLineEdit::editingFinished, this, [this] {
        const auto p = leerCoordenadas(coordenadas_->text());
        // Unreadable text changes nothing: an emptied box splits into one part and is rejected, so
        // the pin stays until "Quitar" is pressed.
        if (!p) return;
        posicion_ = p;
        texto_ = textoCoordenadas(*p);
        if (op_.alCambiar) op_.alCambiar(*p, texto_);
        redibujar_();
    });
    connect(quitar_, &QPushButton::clicked, this, [this] {
        posicion_.reset();
        texto_.clear();
        coordenadas_->clear();
        if (op_.alQuitar) op_.alQuitar();
        redibujar_();
    });
    if (posicion_) coordenadas_->setText(textoCoordenadas(*posicion_));
    // Must come after the row joins the layout: showing the button while it has no parent would
    // open it as a window of its own.
    redibujar_();
}

QString MapaPinUbicacionCampo::textoCoordenadas(PosicionMapa p) {
    return QString::number(p.latitud, 'f', 5) + QStringLiteral(", ") + QString::number(p.longitud, 'f', 5);
}

std::optional<PosicionMapa> MapaPinUbicacionCampo::leerCoordenadas(const QString& texto) {
    const QStringList partes = texto.split(u',');
    if (partes.size() != 2) return std::nullopt;
    bool ok1 = false, ok2 = false;
    const double lat = partes.at(0).trimmed().toDouble(&ok1);
    const double lng = partes.at(1).trimmed().toDouble(&ok2);
    if (!ok1 || !ok2 || !std::isfinite(lat) || !std::isfinite(lng) || std::abs(lat) > 90 || std::abs(lng) > 180)
        return std::nullopt;
    return PosicionMapa{lat, lng};
}

void MapaPinUbicacionCampo::redibujar_() {
    if (!posicion_) {
        leyenda_->setText(QStringLiteral(u"Sin destino: toca el mapa, busca o amplía para colocar el pin"));
    } else {
        leyenda_->setText(texto_.trimmed().isEmpty() ? textoCoordenadas(*posicion_) : texto_);
    }
    quitar_->setVisible(posicion_.has_value() && static_cast<bool>(op_.alQuitar));
}

} // namespace nuvra
