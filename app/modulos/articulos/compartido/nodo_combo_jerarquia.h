#pragma once

#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

namespace nuvra {

// Suelta el foco del teclado (el campo de texto que lo tenga lo pierde), para que el teclado
// en pantalla no tape la lista que se abre.
void soltarFocoAlAbrirCombo();
// La letra más chica o más grande en la unidad que traiga (pixeles o puntos).
void escalarFuente(QFont& fuente, double factor);

// El combo de un nivel de la clasificación: al abrirse suelta el foco y su borde lleva el
// color del nivel, tenue en reposo y entero y más grueso con el foco.
class ComboJerarquia : public QComboBox {
    Q_OBJECT
public:
    explicit ComboJerarquia(QWidget* parent = nullptr);
    // Sin color, el contorno del tema (así lo usan los campos SAT).
    void setColorNivel(std::optional<QColor> color);
    void showPopup() override;

    // El id del elemento elegido, o nada en el primer elemento sin valor.
    std::optional<qint64> idElegido() const;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    std::optional<QColor> color_;
};

// La decoración del combo de un nivel: el color del nivel en su borde.
void decoracionComboJerarquia(ComboJerarquia* combo, const QColor& color);

// El combo de un nivel con sus opciones (id, texto), el elegido marcado (ninguno si no está) y
// `alElegir` con el id de lo que el usuario escoge.
ComboJerarquia* comboNivelJerarquia(NivelJerarquiaEtiquetas nivel, const QString& nombre,
                                    const QList<std::pair<qint64, QString>>& opciones, std::optional<qint64> elegido,
                                    std::function<void(std::optional<qint64>)> alElegir);

// Un nivel de la cascada: a la izquierda el riel con el icono del nivel en un círculo y, si hay
// nivel hijo, una línea de su color que baja hasta él; a la derecha el encabezado (palabra del
// nivel · título, y la acción al final), el combo y el hijo.
class NodoComboJerarquia : public QWidget {
    Q_OBJECT
public:
    NodoComboJerarquia(NivelJerarquiaEtiquetas nivel, const QString& titulo, QWidget* combo, QWidget* accion,
                       QWidget* hijo = nullptr, bool opcional = false, QWidget* parent = nullptr);

    NivelJerarquiaEtiquetas nivel() const { return nivel_; }
    // "SubCategoría · Elige una rama o deja todas (opcional)".
    QString textoEncabezado() const;
    QWidget* combo() const { return combo_; }
    QWidget* hijo() const { return hijo_; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    NivelJerarquiaEtiquetas nivel_;
    QString titulo_;
    bool opcional_;
    QWidget* combo_;
    QWidget* hijo_;
    QWidget* circulo_ = nullptr;
};

} // namespace nuvra
