#pragma once

// Las tablas de textos con que el índice del buscador guarda sus palabras sin una copia por
// palabra: los campos leídos de la lista de quien lo armó, letras en trozos que no se mueven,
// textos numerados en una tabla abierta y, de cada trío de letras, las palabras que lo tienen.
// Solo lo incluyen los archivos del buscador.

#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QHash>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace nuvra {

namespace busqueda_interno {
// Los artículos de un índice, leídos uno a uno de la lista de quien lo armó: el índice no
// guarda otra copia de sus campos. Cada lectura da los campos por valor (sus textos son los
// de la lista, compartidos).
class CamposIndice {
public:
    CamposIndice& operator=(const QList<CamposBusquedaArticulo>& lista) {
        fuente_ = busqueda_detalle::fuenteDe(lista);
        return *this;
    }
    CamposIndice& operator=(busqueda_detalle::FuenteCampos fuente) {
        fuente_ = std::move(fuente);
        return *this;
    }
    qsizetype size() const { return fuente_.cuantos; }
    CamposBusquedaArticulo at(qsizetype i) const { return fuente_.campos(fuente_.lista.get(), i); }

    struct iterator {
        const CamposIndice* c = nullptr;
        qsizetype i = 0;
        CamposBusquedaArticulo operator*() const { return c->at(i); }
        iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const iterator& o) const { return i != o.i; }
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

private:
    busqueda_detalle::FuenteCampos fuente_;
};

// Letras guardadas en trozos que no se mueven: las vistas a ellas siguen valiendo mientras se
// agregan más. Cada palabra de un vocabulario pedía su propio bloque de memoria.
class LetrasFijas {
public:
    // Una vista a la copia de `x`; vive lo que vive este objeto.
    QString guardar(QStringView x) {
        if (x.isEmpty()) return QString();
        const size_t largo = size_t(x.size());
        if (trozos_.empty() || usadas_ + largo > largoTrozo_) {
            largoTrozo_ = std::max(kLargoTrozo, largo);
            trozos_.push_back(std::make_unique_for_overwrite<char16_t[]>(largoTrozo_));
            usadas_ = 0;
        }
        char16_t* destino = trozos_.back().get() + usadas_;
        std::copy(x.utf16(), x.utf16() + largo, destino);
        usadas_ += largo;
        return QString::fromRawData(reinterpret_cast<const QChar*>(destino), x.size());
    }
    // Lo que ocupa en memoria (para medirlo).
    size_t bytes() const {
        return trozos_.capacity() * sizeof(trozos_[0]) +
               (trozos_.empty() ? 0 : ((trozos_.size() - 1) * kLargoTrozo + largoTrozo_) * sizeof(char16_t));
    }

private:
    static constexpr size_t kLargoTrozo = size_t(1) << 15;
    std::vector<std::unique_ptr<char16_t[]>> trozos_;
    size_t usadas_ = 0, largoTrozo_ = 0;
};

// Textos distintos numerados en el orden en que llegan (0, 1, 2…), para hallar el número de
// uno: de cada texto, una vista y su lugar en una tabla abierta de números. Un QHash pedía por
// texto un nodo con su QString, cerca de 50 bytes; en un catálogo grande son millones. Se lee
// como un QHash (constFind, constEnd, el número con *). Las letras de cada texto guardado no
// son suyas: deben vivir lo que vive la tabla, sin moverse. Si quien la tiene ya guarda sus
// textos en una lista, en el orden de sus números, la tabla los lee de ahí y no guarda vistas.
template <class V> class TablaTextos {
public:
    TablaTextos() = default;
    // El texto número k es claves->at(k); cada uno se agrega a la lista antes que a la tabla.
    explicit TablaTextos(const QStringList* claves)
        : claves_(claves) {}
    struct Hallado {
        qint64 lugar = -1;
        V operator*() const { return V(lugar); }
        bool operator==(const Hallado&) const = default;
    };
    Hallado constFind(QStringView k) const {
        if (ranuras_.empty()) return {};
        return buscarCon(dispersion(k), k);
    }
    // Busca cada texto de `ks` y llama a `alHallar` con el número de cada uno que está. La
    // ranura de cada texto se pide a la memoria unos textos antes de leerla: en una tabla más
    // grande que la caché, las esperas de cientos de búsquedas seguidas se solapan en vez de
    // sumarse.
    template <class F> void paraCadaHallado(std::span<const QStringView> ks, F&& alHallar) const {
        if (ranuras_.empty()) return;
        constexpr size_t kAdelanto = 8;
        std::array<quint64, kAdelanto> dispersiones;
        const auto pedir = [&](size_t i) {
            const quint64 h = dispersion(ks[i]);
            dispersiones[i % kAdelanto] = h;
            __builtin_prefetch(ranuras_.data() + primeraRanura(h));
        };
        for (size_t i = 0; i < std::min(kAdelanto, ks.size()); ++i)
            pedir(i);
        for (size_t i = 0; i < ks.size(); ++i) {
            const quint64 h = dispersiones[i % kAdelanto];
            if (i + kAdelanto < ks.size()) pedir(i + kAdelanto);
            if (const Hallado x = buscarCon(h, ks[i]); x.lugar >= 0) alHallar(*x);
        }
    }
    Hallado constEnd() const { return {}; }
    qsizetype size() const { return claves_ ? cuantos_ : qsizetype(largos_.size()); }
    // `k` aún no está y `v` es su número, el siguiente (size()).
    void insert(QStringView k, V v) {
        Q_ASSERT(qint64(v) == qint64(size()) && constFind(k) == constEnd());
        Q_UNUSED(v);
        if ((size_t(size()) + 1) * 2 > ranuras_.size()) crecer();
        if (claves_) {
            Q_ASSERT(claves_->size() > cuantos_ && QStringView(claves_->at(cuantos_)) == k);
            ++cuantos_;
        } else {
            letras_.push_back(k.data());
            largos_.push_back(quint32(k.size()));
        }
        poner(size_t(size()) - 1);
    }
    // Ya sin agregar más, suelta lo que sobró al crecer. Al crecer se deja la mitad de las
    // ranuras libres, para armarla rápido; una vez armada se busca poco en ella (unas pocas
    // palabras por consulta) y tres cuartos llenos bastan.
    void ajustar() {
        letras_.shrink_to_fit();
        largos_.shrink_to_fit();
        const size_t justas = std::max<size_t>(16, size_t(size()) * 4 / 3 + 1);
        if (justas < ranuras_.size()) {
            std::vector<quint32>().swap(ranuras_);
            rehacer(justas);
        }
    }

    // Lo que ocupa en memoria, sin las letras de sus textos (para medirlo).
    size_t bytes() const {
        return ranuras_.capacity() * sizeof(quint32) + letras_.capacity() * sizeof(const QChar*) +
               largos_.capacity() * sizeof(quint32);
    }

private:
    Hallado buscarCon(quint64 h, QStringView k) const {
        const quint32 etiqueta = etiquetaDe(h);
        for (size_t r = primeraRanura(h);; r = siguiente(r)) {
            const quint32 s = ranuras_[r];
            if (s == 0) return {};
            if ((s & ~mascaraLugar_) == etiqueta && clave((s & mascaraLugar_) - 1) == k)
                return {qint64((s & mascaraLugar_) - 1)};
        }
    }
    QStringView clave(size_t lugar) const {
        if (claves_) return QStringView((*claves_)[qsizetype(lugar)]);
        return QStringView(letras_[lugar], qsizetype(largos_[lugar]));
    }
    static quint64 dispersion(QStringView k) { return quint64(qHash(k)); }
    // Las ranuras no son una potencia de dos: la primera de un texto sale de multiplicar su
    // número de dispersión por cuántas hay (sin dividir).
    size_t primeraRanura(quint64 h) const {
        return size_t((quint64(quint32(h ^ (h >> 32))) * quint64(ranuras_.size())) >> 32);
    }
    // Los bits de la ranura que el número no usa llevan otros de su dispersión: buscar un texto
    // casi nunca lee las letras de otro (cada una, un salto a otro lugar de la memoria).
    quint32 etiquetaDe(quint64 h) const { return quint32(h >> 8) & ~mascaraLugar_; }
    size_t siguiente(size_t r) const { return r + 1 == ranuras_.size() ? 0 : r + 1; }
    void poner(size_t lugar) {
        const quint64 h = dispersion(clave(lugar));
        size_t r = primeraRanura(h);
        while (ranuras_[r] != 0)
            r = siguiente(r);
        ranuras_[r] = quint32(lugar + 1) | etiquetaDe(h);
    }
    // Con todas las ranuras nuevas (vacías): cuántos bits lleva el número según cuántas son.
    void rehacer(size_t ranuras) {
        ranuras_.assign(ranuras, 0);
        mascaraLugar_ = ranuras < (size_t(1) << 24) ? (quint32(1) << 24) - 1 : ~quint32(0);
        for (size_t k = 0; k < size_t(size()); ++k)
            poner(k);
    }
    void crecer() { rehacer(std::max<size_t>(16, ranuras_.size() * 2)); }

    // 0 vacía; si no, 1 + el número del texto en los bits de `mascaraLugar_` y la etiqueta en los demás.
    std::vector<quint32> ranuras_;
    quint32 mascaraLugar_ = ~quint32(0);
    std::vector<const QChar*> letras_;
    std::vector<quint32> largos_;
    const QStringList* claves_ = nullptr;
    qsizetype cuantos_ = 0;
};
} // namespace busqueda_interno

namespace busqueda_interno {
// Las palabras del vocabulario que tienen cada trío de letras o dígitos seguidos, en orden
// de número: las que contienen una palabra de tres o más son parte de las de cualquiera de
// sus tríos, así que basta la lista del trío que menos tienen. Se arma cuando una consulta
// lo pide y de nuevo si el vocabulario creció (al armarse lo de la descripción).
struct Trios {
    static constexpr quint32 kSimbolos = 36; // a-z y 0-9: todo carácter de una palabra
    static constexpr quint32 kTrios = kSimbolos * kSimbolos * kSimbolos;
    size_t palabras = 0;        // las del vocabulario cuando se armó
    std::vector<quint32> desde; // la lista del trío t va de desde[t] a desde[t + 1]
    std::vector<quint32> ids;
    // Las de algún carácter fuera de a-z y 0-9 (ninguna, al partir los textos así): van
    // con cualquier lista.
    std::vector<quint32> otras;

    static int simbolo(char16_t u) {
        if (u >= u'a' && u <= u'z') return int(u - u'a');
        if (u >= u'0' && u <= u'9') return 26 + int(u - u'0');
        return -1;
    }
    // Los tríos de x (con repetidos), o falso si tiene algún carácter de fuera.
    template <class F> static bool paraCadaTrio(QStringView x, F f) {
        for (QChar c : x)
            if (simbolo(c.unicode()) < 0) return false;
        for (qsizetype k = 0; k + 3 <= x.size(); ++k)
            f(quint32(simbolo(x[k].unicode())) * kSimbolos * kSimbolos +
              quint32(simbolo(x[k + 1].unicode())) * kSimbolos + quint32(simbolo(x[k + 2].unicode())));
        return true;
    }
    void armar(const QStringList& vocabulario);
    // La lista más corta de los tríos de x (de tres o más a-z0-9), o nullopt si no se puede.
    std::optional<std::span<const quint32>> menor(QStringView x) const {
        if (x.size() < 3) return std::nullopt;
        std::optional<std::span<const quint32>> r;
        const bool propias = paraCadaTrio(x, [&](quint32 t) {
            const std::span<const quint32> l(ids.data() + desde[t], desde[t + 1] - desde[t]);
            if (!r || l.size() < r->size()) r = l;
        });
        if (!propias) return std::nullopt;
        return r;
    }
};
} // namespace busqueda_interno

} // namespace nuvra
