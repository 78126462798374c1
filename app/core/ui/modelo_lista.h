#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>

class QAbstractItemView;
class QLineEdit;
class QAbstractScrollArea;
class QEvent;
class QPainter;

namespace nuvra {

// El rol con el registro entero de la fila. Los delegados leen por él y no por el modelo
// concreto, porque el índice que pintan puede ser el de un proxy que ordena o filtra.
inline constexpr int kRolRegistro = Qt::UserRole + 0x200;

// El registro de la fila de `indice` por `kRolRegistro`, del modelo que sea; nada si la fila no
// lo da o es de otro tipo.
template <typename T> std::optional<T> registroDeFila(const QModelIndex& indice) {
    QVariant v = indice.data(kRolRegistro);
    if (v.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return std::optional<T>(std::move(*static_cast<T*>(v.data())));
}

// Un modelo de lista sobre una QList<T>. Quien filtra o recarga entrega la lista nueva y la vista
// se rehace de una vez, sin avisos fila por fila; quien cambia una fila (un interruptor, el
// estado tras guardar) la cambia sola y la vista conserva la selección y el desplazamiento.
template <typename T> class ModeloLista : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reemplazar(QList<T> elementos) {
        beginResetModel();
        elementos_ = std::move(elementos);
        endResetModel();
    }
    // La fila `fila` pasa a ser `elemento`; fuera de la lista no hace nada.
    void reemplazarFila(int fila, T elemento) {
        if (fila < 0 || fila >= elementos_.size()) return;
        elementos_[fila] = std::move(elemento);
        const QModelIndex i = index(fila);
        emit dataChanged(i, i);
    }
    // `elemento` entra en la posición `fila` (acotada a la lista).
    void insertarFila(int fila, T elemento) {
        fila = std::clamp(fila, 0, int(elementos_.size()));
        beginInsertRows({}, fila, fila);
        elementos_.insert(fila, std::move(elemento));
        endInsertRows();
    }
    void quitarFila(int fila) {
        if (fila < 0 || fila >= elementos_.size()) return;
        beginRemoveRows({}, fila, fila);
        elementos_.removeAt(fila);
        endRemoveRows();
    }
    // La lista pasa a ser `nuevos` avisando lo justo: si cambió una sola fila en su lugar, o
    // entró o salió una sola, se avisa esa (la vista conserva la selección y el desplazamiento);
    // si no, se rehace entera. Si es la misma lista, no avisa nada.
    void actualizar(QList<T> nuevos) requires std::equality_comparable<T> {
        const qsizetype n = elementos_.size();
        const qsizetype m = nuevos.size();
        qsizetype k = 0;
        while (k < std::min(n, m) && elementos_.at(k) == nuevos.at(k))
            ++k;
        if (n == m) {
            if (k == n) return;
            if (std::equal(elementos_.cbegin() + k + 1, elementos_.cend(), nuevos.cbegin() + k + 1))
                return reemplazarFila(int(k), std::move(nuevos[k]));
        } else if (m == n - 1) {
            if (std::equal(nuevos.cbegin() + k, nuevos.cend(), elementos_.cbegin() + k + 1))
                return quitarFila(int(k));
        } else if (m == n + 1) {
            if (std::equal(elementos_.cbegin() + k, elementos_.cend(), nuevos.cbegin() + k + 1))
                return insertarFila(int(k), std::move(nuevos[k]));
        }
        reemplazar(std::move(nuevos));
    }
    const QList<T>& elementos() const { return elementos_; }
    const T& en(int fila) const { return elementos_.at(fila); }

    int rowCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : int(elementos_.size());
    }
    QVariant data(const QModelIndex& indice, int rol) const override {
        if (!indice.isValid() || indice.row() < 0 || indice.row() >= elementos_.size()) return {};
        if (rol == kRolRegistro) return QVariant::fromValue(elementos_.at(indice.row()));
        return dato(elementos_.at(indice.row()), rol);
    }

protected:
    virtual QVariant dato(const T& elemento, int rol) const = 0;

private:
    QList<T> elementos_;
};

// La fila actual cuando `evento` es Enter o Return sobre `vista`; -1 en otro caso. Para elegir
// con el teclado en un filtro de eventos de la vista, sin la señal activated, que en algunos
// estilos llega también con un solo clic y elegiría dos veces.
int filaElegidaConEnter(const QAbstractItemView* vista, const QObject* objeto, const QEvent* evento);

// Un campo de búsqueda sobre su lista, como en una caja: ↑/↓ y Re Pág/Av Pág en el campo mueven
// la fila actual de la vista sin quitarle el foco (se sigue tecleando), y Enter elige: la fila a
// la que se llegó con las flechas; si no, el código exacto tecleado, que es lo que manda un
// lector de códigos con su Enter (sin esperar a que la lista se filtre); si no, la fila actual.
// Sin nada que elegir, Enter sigue su camino (lo que el campo haga con Enter, el botón
// predeterminado del diálogo).
struct EleccionConTeclado {
    // Elige lo que tiene exactamente el código `texto` (ya sin blancos); falso si no hay.
    std::function<bool(const QString& texto)> codigoExacto;
    // Elige la fila `fila` de la vista.
    std::function<void(int fila)> fila;
    // Enter sin flechas ni código exacto elige la fila actual. Falso donde la fila actual es
    // otra cosa (la que se edita) y Enter, sin flechas, es del campo.
    bool filaActualSinFlechas = true;
};
void elegirConTeclado(QLineEdit* campo, QAbstractItemView* vista, EleccionConTeclado eleccion);

// Si `objeto` es el visor de `vista`, en un filtro de eventos instalado en el visor. Mientras la
// vista se destruye su visor aún recibe eventos, y ella ya no es un área de desplazamiento: no
// se le pregunta nada y la respuesta es no.
bool esVisorDe(const QObject* objeto, const QAbstractScrollArea* vista);

// El fondo y el borde de una tarjeta pintada por un delegado, con los colores del tema; la
// fila actual de una vista con el foco lleva el borde primario, para seguirla con las flechas.
void pintarTarjetaDeLista(QPainter* p, const QRect& tarjeta, bool enfocada);

// El margen de la tarjeta a los lados de su fila; arriba y abajo es de 4.
inline constexpr int kMargenTarjetaDeLista = 12;

// La tarjeta de una fila: la fila menos sus márgenes.
inline QRect rectTarjetaDeLista(const QRect& fila) {
    return fila.adjusted(kMargenTarjetaDeLista, 4, -kMargenTarjetaDeLista, -4);
}

// La letra base de la vista con otro tamaño en píxeles y otro peso.
inline QFont fuenteTarjetaDeLista(const QFont& base, int px, QFont::Weight peso = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(peso);
    return f;
}

} // namespace nuvra
